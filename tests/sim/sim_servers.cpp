// Serial, TCP and USB transports of the simulated controller.
#include "tests/sim/sim_servers.h"

#include <chrono>
#include <poll.h>
#include <unistd.h>

#include "base/byte_order.h"
#include "link/modbus_checksum.h"
#include "platform/usb_backend.h"

namespace {

// Steady time, so that setting the system clock cannot stretch or cut a pause or a frame's
// silence.
int64_t NowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void SleepUs(int64_t us) {
    // Callers pass a due time minus now, which is negative once they are late; then there is no
    // sleep.
    if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

// 1 readable, 0 nothing yet, -1 closed or broken.
int WaitReadable(int fd, int ms) {
    struct pollfd p {fd, POLLIN, 0};
    int r = poll(&p, 1, ms);
    // A signal counts as nothing yet, so the caller's loop comes round and checks for a stop.
    if (r < 0) return errno == EINTR ? 0 : -1;
    if (r == 0) return 0;
    // Tested ahead of the failure case: when data and a hang-up are reported together, the data is
    // read first.
    if (p.revents & POLLIN) return 1;
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        // A full buffer or a signal is not a failure; the same bytes are tried again after a short
        // sleep.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            SleepUs(100);
            continue;
        }
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

const char kHex[] = "0123456789ABCDEF";

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// --- base ---

CSimServer::~CSimServer() { Stop(); }

// May be called repeatedly: after the first join the thread is no longer joinable. The flag must
// be set before the join, or Serve would not return.
void CSimServer::Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

// The flag is cleared before the thread starts, so an earlier Stop does not end the new run. No
// thread may be running here, because assigning over a joinable std::thread terminates the
// program.
void CSimServer::Run() {
    stop_.store(false);
    thread_ = std::thread([this] { Serve(); });
}

void CSimServer::Pause(int ms) {
    // Sleeps in slices of at most 1 ms, which bounds how long a stop waits for a long delay fault.
    const int64_t end = NowUs() + static_cast<int64_t>(ms) * 1000;
    while (!Stopping() && NowUs() < end) SleepUs(std::min<int64_t>(1000, end - NowUs()));
}

// --- serial ---

CSimSerialServer::CSimSerialServer(CSimController& sim, Framing framing, int baudRate)
    : CSimServer(sim), framing_(framing), baud_(baudRate) {}

// Stops here and not just in the base: by the time the base destructor runs, pty_ is destroyed and
// Serve is no longer this class's override.
CSimSerialServer::~CSimSerialServer() { Stop(); }

bool CSimSerialServer::Start() {
    if (!pty_.Create()) return false;
    gone_ = false;
    Run();
    return true;
}

int64_t CSimSerialServer::CharNanos() const {
    // One start bit, eight data bits, one stop bit: 86.8 µs at 115,200 baud.
    return baud_ > 0 ? 10'000'000'000LL / baud_ : 0;
}

int64_t CSimSerialServer::WireMicros(size_t characters) const {
    // Multiplies before dividing to keep the nanoseconds: 8 characters at 9600 baud are 8 *
    // 1,041,666 / 1000 = 8333 µs.
    return static_cast<int64_t>(characters) * CharNanos() / 1000;
}

void CSimSerialServer::Serve() {
    const int fd = pty_.MasterHandle();
    SimBytes buffer;
    int64_t firstUs = 0, lastUs = 0;
    // 3.5 characters in microseconds (nanoseconds * 7 / 2000), but at least 3 ms. At 9600 baud
    // this is 3645 µs; at 115,200 it would be 303 µs, so the floor applies, as it does when
    // unpaced.
    const int64_t silenceUs = std::max<int64_t>(3000, CharNanos() * 7 / 2000);
    uint8_t chunk[1024];
    while (!Stopping() && !gone_) {
        // Idle, nothing needs the clock; inside a frame its silence is measured to the
        // millisecond.
        int r = WaitReadable(fd, buffer.empty() ? 20 : 1);
        // Not the end of serving: the loop tries again, and the pause keeps it from spinning while
        // the failure lasts.
        if (r < 0) {
            Pause(2);
            continue;
        }
        if (r > 0) {
            ssize_t n = read(fd, chunk, sizeof chunk);
            if (n > 0) {
                // Taken for the first byte of an empty buffer, as Answer counts the request's wire
                // time from there.
                if (buffer.empty()) firstUs = NowUs();
                buffer.insert(buffer.end(), chunk, chunk + n);
                lastUs = NowUs();
            }
        }
        if (buffer.empty()) continue;
        if (framing_ == kRtu) {
            HandleRtu(buffer, firstUs, NowUs() - lastUs > silenceUs);
        } else {
            HandleAscii(buffer);
        }
        if (buffer.empty()) firstUs = 0;
    }
}

// Cuts frames by the length their content implies, so requests that arrive together are each
// answered without a gap between them. When no length can be told, the silence ends the frame and
// the whole buffer is taken as one.
void CSimSerialServer::HandleRtu(SimBytes& buffer, int64_t firstByteUs, bool silent) {
    while (!buffer.empty() && !gone_) {
        int pduLength = buffer.size() >= 2 ? SimRequestPduLength(buffer.data() + 1, buffer.size() - 1) : 0;
        size_t total;
        if (pduLength > 0) {
            // Address, PDU and two CRC bytes: a PDU of 5 makes a frame of 8.
            total = 1 + static_cast<size_t>(pduLength) + 2;
            if (buffer.size() < total) {
                if (silent) buffer.clear();  // a cut frame: a device forgets it after the silence
                return;
            }
        } else {
            if (!silent) return;
            total = buffer.size();
        }
        SimBytes frame(buffer.begin(), buffer.begin() + static_cast<long>(total));
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(total));
        // The CRC taken over a frame together with its own CRC is 0 when intact. Four bytes is the
        // least: address, function and CRC. After a bad frame the rest of the buffer goes too,
        // since the next boundary is unknown.
        if (frame.size() < 4 || ModbusCrc16(frame.data(), frame.size()) != 0) {
            ++badFrames_;
            buffer.clear();
            return;
        }
        SimOutcome out = sim_.Process('R', frame[0], frame.data() + 1, frame.size() - 3);
        Answer(out, frame.size(), firstByteUs);
    }
}

// Takes each complete line from ':' to LF. Bytes ahead of a colon are dropped as noise, and a line
// without its LF stays in the buffer until more arrives.
void CSimSerialServer::HandleAscii(SimBytes& buffer) {
    for (;;) {
        auto colon = std::find(buffer.begin(), buffer.end(), ':');
        if (colon == buffer.end()) {
            buffer.clear();
            return;
        }
        buffer.erase(buffer.begin(), colon);
        auto lf = std::find(buffer.begin(), buffer.end(), '\n');
        if (lf == buffer.end()) return;
        std::string text(buffer.begin() + 1, lf);
        size_t requestBytes = static_cast<size_t>(lf - buffer.begin()) + 1;
        buffer.erase(buffer.begin(), lf + 1);
        // What is left between colon and LF must be pairs of hex digits and a CR. For
        // ":010300000001FB" that is 14 digits and the CR, giving 7 bytes.
        if (text.empty() || text.back() != '\r' || (text.size() - 1) % 2 != 0) {
            ++badFrames_;
            continue;
        }
        SimBytes frame;
        bool ok = true;
        for (size_t i = 0; i + 1 < text.size() - 1 + 1 && i + 1 < text.size(); i += 2) {
            int hi = HexValue(static_cast<uint8_t>(text[i])), lo = HexValue(static_cast<uint8_t>(text[i + 1]));
            if (hi < 0 || lo < 0) {
                ok = false;
                break;
            }
            frame.push_back(static_cast<uint8_t>(hi << 4 | lo));
        }
        // The last byte is the LRC, the negated sum of the others, so an intact frame adds up to 0
        // modulo 256: 01+03+00+00+00+01+FB = 100 hex.
        uint8_t sum = 0;
        for (uint8_t b : frame) sum = static_cast<uint8_t>(sum + b);
        if (!ok || frame.size() < 3 || sum != 0) {
            ++badFrames_;
            continue;
        }
        SimOutcome out = sim_.Process('A', frame[0], frame.data() + 1, frame.size() - 2);
        Answer(out, requestBytes, 0);
    }
}

// Frames the reply, applies the fault and sends it. A bad checksum is made while framing and a
// short reply cuts the finished frame, so sim_ has already carried out the request whatever
// reaches the client.
void CSimSerialServer::Answer(const SimOutcome& out, size_t requestBytes, int64_t firstByteUs) {
    if (out.closeLink) {
        // The device is unplugged: the link sees its port fail.
        pty_.Close();
        // Ends HandleRtu's loop and Serve; Start clears it again for a new pseudo-terminal.
        gone_ = true;
        return;
    }
    if (!out.respond) return;
    SimBytes wire;
    SimBytes body;
    body.push_back(out.address);
    body.insert(body.end(), out.pdu.begin(), out.pdu.end());
    const SimFault& f = out.frameFault;
    if (framing_ == kRtu) {
        uint16_t crc = ModbusCrc16(body.data(), body.size());
        wire = body;
        // Modbus RTU sends the CRC low byte first, unlike its other 16-bit fields.
        wire.push_back(static_cast<uint8_t>(crc));
        wire.push_back(static_cast<uint8_t>(crc >> 8));
        if (f.kind == SimFaultKind::BadChecksum) wire.back() ^= 0xFF;
    } else {
        uint8_t sum = 0;
        for (uint8_t b : body) sum = static_cast<uint8_t>(sum + b);
        body.push_back(static_cast<uint8_t>(-sum));
        if (f.kind == SimFaultKind::BadChecksum) body.back() ^= 0x5A;
        wire.push_back(':');
        for (uint8_t b : body) {
            wire.push_back(static_cast<uint8_t>(kHex[b >> 4]));
            wire.push_back(static_cast<uint8_t>(kHex[b & 15]));
        }
        wire.push_back('\r');
        wire.push_back('\n');
    }
    // The value counts bytes on the wire, which in ASCII are characters: 5 leaves the colon, the
    // address and the function. 0 sends nothing.
    if (f.kind == SimFaultKind::ShortReply && f.value >= 0 && static_cast<size_t>(f.value) < wire.size())
        wire.resize(static_cast<size_t>(f.value));
    if (baud_ > 0 && firstByteUs > 0) {
        // The request took its time on the wire, then the line stays silent 3.5 characters.
        int64_t due = firstByteUs + WireMicros(requestBytes) + CharNanos() * 7 / 2000;
        // An 8-byte request at 9600 baud is due 8333 + 3645 = 11,978 µs after its first byte. Time
        // already spent on processing counts towards it.
        SleepUs(due - NowUs());
    }
    if (f.kind == SimFaultKind::Delay) Pause(f.delayMs);
    if (f.kind == SimFaultKind::SplitReply && wire.size() > 1) {
        size_t half = wire.size() / 2;
        WritePaced(wire.data(), half);
        Pause(f.delayMs);
        WritePaced(wire.data() + half, wire.size() - half);
    } else {
        WritePaced(wire.data(), wire.size());
    }
}

void CSimSerialServer::WritePaced(const uint8_t* data, size_t size) {
    const int fd = pty_.MasterHandle();
    if (baud_ <= 0) {
        WriteAll(fd, data, size);
        return;
    }
    // Each byte is handed over once it has fully crossed the wire; bytes go in small bursts so
    // that sleeping late once does not add up over a frame.
    constexpr size_t kBurst = 16;
    const int64_t start = NowUs();
    size_t sent = 0;
    while (sent < size && !Stopping()) {
        size_t next = std::min(size, sent + kBurst);
        SleepUs(start + WireMicros(next) - NowUs());
        // Counts the bytes whose time has passed, so a late wake-up catches up: at 115,200 baud
        // the first 16 are due at 1388 µs, but waking at 2000 µs sends 23.
        size_t due = std::min(size, static_cast<size_t>((NowUs() - start) * 1000 / CharNanos()));
        // Rounding down can give one byte too few: 1388 µs works out at 15, not 16. Raising it to
        // next also makes sure that each round sends something.
        if (due < next) due = next;
        if (!WriteAll(fd, data + sent, due - sent)) return;
        sent = due;
    }
}

// --- TCP ---

CSimTcpServer::~CSimTcpServer() { Stop(); }

bool CSimTcpServer::Start(int port) {
    // Listening starts before the thread does, so a port that cannot be had is reported to the
    // caller.
    if (!listener_.Listen(port)) return false;
    Run();
    return true;
}

void CSimTcpServer::Serve() {
    while (!Stopping()) {
        // Clears away ended connections before accepting, which frees their places under
        // kMaxConnections. Each is joined before it is erased, since destroying a joinable
        // std::thread terminates the program.
        for (auto it = connections_.begin(); it != connections_.end();) {
            if (it->done.load()) {
                it->thread.join();
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        int fd = listener_.Accept(20);
        if (fd < 0) continue;
        if (connections_.size() >= kMaxConnections) {
            close(fd);  // a device has room for so many clients
            continue;
        }
        // The thread keeps a reference to its entry. A std::list never moves its elements, so the
        // reference holds while others are added and erased.
        connections_.emplace_back();
        Connection& c = connections_.back();
        c.thread = std::thread([this, fd, &c] {
            CTcpSocket socket(fd);
            while (!Stopping() && ServeConnection(socket)) {
            }
            c.done.store(true);
        });
    }
    // These threads watch the same stop flag, so each one ends by itself and the join only waits
    // for it.
    for (Connection& c : connections_) c.thread.join();
    connections_.clear();
}

bool CSimTcpServer::ServeConnection(CTcpSocket& socket) {
    int r = WaitReadable(socket.Handle(), 20);
    // Nothing came within 20 ms: the connection stays open, and the caller checks for a stop
    // before the next wait.
    if (r == 0) return true;
    if (r < 0) return false;
    uint8_t head[7];
    // The header holds transaction, protocol and length, two bytes each, then the unit.
    if (socket.ReceiveAll(head, 7, 1000) != 7) return false;
    uint16_t length = GetU16BE(head + 4);
    // A length that frames nothing leaves no way to find the next frame.
    if (length < 2 || length > 254) return false;
    uint8_t pdu[254];
    // The length field counts the unit byte, already read with the header: a length of 6 leaves 5
    // bytes of PDU.
    if (socket.ReceiveAll(pdu, length - 1u, 1000) != length - 1u) return false;
    // Another protocol on this port: the frame is not Modbus and is not answered.
    if (GetU16BE(head + 2) != 0) return true;
    SimOutcome out = sim_.Process('T', head[6], pdu, length - 1u);
    if (out.closeLink) return false;
    if (!out.respond) return true;
    SimBytes wire(7);
    uint16_t tid = GetU16BE(head);
    const SimFault& f = out.frameFault;
    // Modbus TCP has no checksum; a transaction number that does not match the request takes its
    // place as the fault.
    if (f.kind == SimFaultKind::BadChecksum) tid = static_cast<uint16_t>(tid + 1);
    PutU16BE(wire.data(), tid);
    PutU16BE(wire.data() + 2, 0);
    // Set from the whole reply before any cut, so a short reply announces more bytes than it
    // sends.
    PutU16BE(wire.data() + 4, static_cast<uint16_t>(out.pdu.size() + 1));
    wire[6] = out.address;
    wire.insert(wire.end(), out.pdu.begin(), out.pdu.end());
    if (f.kind == SimFaultKind::ShortReply && f.value >= 0 && static_cast<size_t>(f.value) < wire.size())
        wire.resize(static_cast<size_t>(f.value));
    if (f.kind == SimFaultKind::Delay) Pause(f.delayMs);
    if (f.kind == SimFaultKind::SplitReply && wire.size() > 1) {
        size_t half = wire.size() / 2;
        socket.SendAll(wire.data(), half, 1000);
        Pause(f.delayMs);
        socket.SendAll(wire.data() + half, wire.size() - half, 1000);
    } else {
        socket.SendAll(wire.data(), wire.size(), 1000);
    }
    return true;
}

// --- USB ---

CSimUsbServer::~CSimUsbServer() {
    // The thread must be joined before the close, as it reads and writes fd_ until then.
    Stop();
    if (fd_ >= 0) close(fd_);
}

bool CSimUsbServer::Start(CSocketPairUsbBackend& backend, const std::string& instance) {
    fd_ = backend.AddDevice(instance);
    if (fd_ < 0) return false;
    Run();
    return true;
}

void CSimUsbServer::Serve() {
    uint8_t frame[4 + 256];
    while (!Stopping() && fd_ >= 0) {
        int n = ReceiveUsbPackets(fd_, frame, kUsbPacketSize, 20);
        if (n == 0) continue;
        if (n < 0) break;
        size_t count = static_cast<size_t>(n);
        // A full packet may have more behind it, and the total in bytes 1 and 2, low byte first,
        // tells how much. The total is held to the buffer's size; a packet below full size is the
        // whole frame.
        if (count == kUsbPacketSize) {
            size_t total = GetU16LE(frame + 1);
            if (total > sizeof frame) total = sizeof frame;
            if (total > count) {
                int rest = ReceiveUsbPackets(fd_, frame + count, total - count, 1000);
                if (rest < 0) break;
                count += static_cast<size_t>(rest);
            }
        }
        // Four header bytes and at least a function code, with the 0x55 mark in front; anything
        // else is dropped unanswered.
        if (count < 5 || frame[0] != 0x55) continue;
        SimOutcome out = sim_.Process('U', frame[3], frame + 4, count - 4);
        if (out.closeLink) {
            close(fd_);
            // Marks the descriptor as closed, so the destructor does not close it a second time.
            fd_ = -1;
            break;
        }
        if (!out.respond) continue;
        SimBytes wire = {0x55, 0, 0, out.address};
        wire.insert(wire.end(), out.pdu.begin(), out.pdu.end());
        // The length covers the header too, so it is filled in once the PDU is appended: a 3-byte
        // PDU gives 7.
        PutU16LE(wire.data() + 1, static_cast<uint16_t>(wire.size()));
        const SimFault& f = out.frameFault;
        // This framing carries no checksum either, so the fault sends the bare header, whose
        // length still promises the PDU.
        if (f.kind == SimFaultKind::BadChecksum) wire.resize(4);
        if (f.kind == SimFaultKind::ShortReply && f.value >= 0 && static_cast<size_t>(f.value) < wire.size())
            wire.resize(static_cast<size_t>(f.value));
        // A split reply is only delayed here and then goes out in one call.
        if (f.kind == SimFaultKind::Delay || f.kind == SimFaultKind::SplitReply) Pause(f.delayMs);
        SendUsbPackets(fd_, wire.data(), wire.size());
    }
}
