// USB transport.
#include "link/modbus_usb.h"

#include "base/byte_order.h"

CModbusUSB::~CModbusUSB() { CloseUsbDevice(handle_); }

int CModbusUSB::Connect(const std::string& path, int readMs) {
    CloseUsbDevice(handle_);
    readTimeout_ = readMs > 0 ? readMs : 3000;
    wake_.Clear();
    received_ = 0;
    handle_ = OpenUsbDevice(wxString::FromUTF8(path), true);
    return handle_.IsValid() ? 0 : 5;
}

void CModbusUSB::Stop() { CloseUsbDevice(handle_); }

void CModbusUSB::CloseHandle() { CloseUsbDevice(handle_); }

void CModbusUSB::Interrupt() {
    CModBusBase::Interrupt();
    wake_.Signal();
}

void CModbusUSB::ClearInterrupt() {
    CModBusBase::ClearInterrupt();
    wake_.Clear();
}

int CModbusUSB::ParseFrame(uint8_t* address, const uint8_t** pdu, uint16_t* length) {
    if (received_ < kHeadSize + 1) return received_ == 0 ? kFrameFailed : kFrameBadCheck;
    // The head announces the frame's whole length: a frame cut short is damaged; bytes past it
    // (a padded packet) are no part of it.
    const size_t announced = GetU16LE(frame_ + 1);
    if (announced < kHeadSize + 1 || announced > received_) return kFrameBadCheck;
    *address = frame_[3];
    *pdu = frame_ + kHeadSize;
    *length = static_cast<uint16_t>(announced - kHeadSize);
    return kFrameOk;
}

int CModbusUSB::SendFrame(uint8_t address, uint8_t* pdu, uint16_t length) {
    uint8_t* head = pdu - kHeadSize;
    head[0] = 0x55;
    head[1] = static_cast<uint8_t>(length + 4);
    head[2] = static_cast<uint8_t>((length + 4) >> 8);
    head[3] = address;
    received_ = 0;
    // Like the serial and TCP links: what is waiting now answers nothing we ask.
    DiscardUsbInput(handle_);
    size_t written = 0;
    if (!WriteUsbFrame(handle_, head, kHeadSize + length, &written)) return kFrameFailed;
    size_t got = 0;
    if (!ReadUsbFrame(handle_, frame_, sizeof frame_, &got, readTimeout_, wake_.Fd())) return kFrameFailed;
    received_ = got;
    PostEvent(address != 0 ? kEvFrameReceived : kEvFrameSent);
    return kFrameOk;
}

bool CModbusUSB::GetEvent(int* event) {
    int e = pendingEvent_.exchange(kEvNone, std::memory_order_acq_rel);
    if (e != kEvNone) {
        *event = e;
        return true;
    }
    WaitForEvent(1);
    return false;
}
