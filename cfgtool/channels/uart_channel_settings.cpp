// Serial channel record codec.
#include "cfgtool/channels/uart_channel_settings.h"

#include "base/byte_order.h"

#include <wx/translation.h>

#include <cstring>

namespace {

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

// Null for an index outside the table, including the -1 of an unselected rate, so callers must
// test before use.
const char* BaudRateText(int index) {
    static const char* const kTexts[kBaudRateCount] = {"bps4800",  "bps9600",  "bps14400", "bps19200",
                                                        "bps28800", "bps38400", "bps57600", "bps115200"};
    return index >= 0 && index < kBaudRateCount ? kTexts[index] : nullptr;
}

// A count above the table gives the whole table, and one below 1 gives the first two rates,
// bps4800 and bps9600. Decode uses this as its upper bound for stored rates.
int OfferedBaudRates(int baudCount) {
    if (baudCount > kBaudRateCount) return kBaudRateCount;
    if (baudCount < 1) return 2;
    return baudCount;
}

bool UartProtocolHasMode(uint8_t code) {
    code &= 0xFE;
    return code == kProtoMbs || code == kProtoMbsr || code == kProtoMbm || code == kProtoMbsClf2500;
}

// Works on a local copy that reaches the caller's record only at the end, so a refusal leaves that
// record as it was. Protocol fields are checked before the line settings, so a bad unit id is
// reported ahead of an unselected baud rate.
UartError UartChannelSettings::Encode(uint8_t record[kUartChannelRecordSize]) const {
    uint8_t out[kUartChannelRecordSize] = {};
    const uint8_t code = protocol & 0xFE;
    switch (code) {
    case kProtoMbs:
    case kProtoMbsr:
        if (!In(unitId, 1, 254)) return UartError::Range;
        out[2] = static_cast<uint8_t>(unitId);
        break;
    case kProtoMbm:
    case kProtoMClf2500:
        if (!In(cmdDelay, 0, 250) || !In(responseTimeout, 1, 100)) return UartError::Range;
        out[2] = static_cast<uint8_t>(cmdDelay);
        out[3] = static_cast<uint8_t>(responseTimeout);
        if (code == kProtoMClf2500) {
            // The register base is the one extra field of this code; the other one sharing the
            // branch leaves bytes 4 and 5 at 0.
            if (!In(holdRegBase, 0, 65534)) return UartError::Range;
            PutU16LE(out + 4, static_cast<uint16_t>(holdRegBase));
        }
        break;
    case kProtoUart2Tcp:
        if (!In(hwMode, 0, 2) || !In(sendDelay, 1, 100) || !In(idleChars, 2, 20)) return UartError::Range;
        out[2] = static_cast<uint8_t>(hwMode);
        out[3] = static_cast<uint8_t>(sendDelay);
        out[4] = static_cast<uint8_t>(idleChars);
        break;
    case kProtoMbsClf2500:
        // Nothing chosen gets its own error so that the message can name the choice; an id above
        // 255 would not fit the byte and is a range error.
        if (clfPort < 0) return UartError::ClfPort;
        if (!In(unitId, 1, 254) || clfPort > 255) return UartError::Range;
        out[2] = static_cast<uint8_t>(unitId);
        out[3] = static_cast<uint8_t>(clfPort);
        break;
    case kProtoUartGprs:
        if (!In(gprsLength, 0, 65535)) return UartError::Range;
        PutU16LE(out + 2, static_cast<uint16_t>(gprsLength));
        break;
    default:
        break;
    }
    // Must come before the packing below: a -1 would set every bit of the byte.
    if (baud < 0 || parity < 0 || dataBits < 0 || stopBits < 0) return UartError::SerialChoice;
    if (baud >= kBaudRateCount || parity > 2 || dataBits > 1 || stopBits > 1) return UartError::Range;
    // Bit 0 carries the ASCII mode only for codes that have one; for the others it is stored clear
    // even if the flag is set.
    out[0] = static_cast<uint8_t>(code | (UartProtocolHasMode(code) && ascii ? 1 : 0));
    // Bits 0-3 hold the baud index, 4-5 parity, 6 data bits, 7 stop bits. Baud 1, parity 2, data
    // bits 1 and stop bits 0 give 0x61.
    out[1] = static_cast<uint8_t>(baud | (parity << 4) | (dataBits << 6) | (stopBits << 7));
    std::memcpy(record, out, sizeof out);
    return UartError::None;
}

void UartChannelSettings::Decode(const uint8_t record[kUartChannelRecordSize], int baudCount) {
    // The mode bit is taken off here and read again below into ascii, so protocol is always even
    // after a Decode.
    protocol = record[0] & 0xFE;
    const uint8_t line = record[1];
    // A rate the machine does not offer becomes -1: with two offered, a stored index 7 selects
    // nothing, and Encode then refuses until one is chosen. Parity value 3 is treated the same
    // way.
    baud = (line & 0x0F) < OfferedBaudRates(baudCount) ? (line & 0x0F) : -1;
    parity = ((line >> 4) & 3) <= 2 ? ((line >> 4) & 3) : -1;
    dataBits = (line >> 6) & 1;
    stopBits = (line >> 7) & 1;
    if (UartProtocolHasMode(protocol)) ascii = (record[0] & 1) != 0;
    switch (protocol) {
    case kProtoMbs:
    case kProtoMbsr:
        // Stored bytes are not range checked, so a unit id of 0 reaches the field and is refused
        // only by Encode.
        unitId = record[2];
        break;
    case kProtoMbm:
        cmdDelay = record[2];
        responseTimeout = record[3];
        break;
    case kProtoMClf2500:
        cmdDelay = record[2];
        responseTimeout = record[3];
        holdRegBase = GetU16LE(record + 4);
        break;
    case kProtoUart2Tcp:
        hwMode = record[2];
        sendDelay = record[3];
        idleChars = record[4];
        break;
    case kProtoMbsClf2500:
        unitId = record[2];
        clfPort = record[3];
        break;
    case kProtoUartGprs:
        gprsLength = GetU16LE(record + 2);
        break;
    default:
        break;
    }
}

// Takes digits only, from 0 to 65534, and rewrites the text in plain form: " 0502 " becomes "502".
// On failure both text and number are left unchanged.
bool ParseU16Text(wxString& text, uint16_t* out) {
    wxString t = text;
    t.Trim(true).Trim(false);
    if (t.empty()) return false;
    unsigned long v = 0;
    for (wxUniChar c : t) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c.GetValue() - '0');
        // Tested after each digit, so a long run of digits ends here before the sum can overflow.
        if (v > 65534) return false;
    }
    *out = static_cast<uint16_t>(v);
    text = wxString::Format("%lu", v);
    return true;
}

wxString UartRefusalText(UartError error, const UartChannelSettings& s) {
    const wxString nothingChosen = wxGetTranslation("nothing is chosen in \"%s\"; nothing was stored.");
    switch (error) {
    case UartError::SerialChoice: {
        // The line settings in the page's order.
        const struct {
            int value;
            const char* label;
        } kLine[] = {{s.baud, "boudrate"}, {s.dataBits, "Bits"}, {s.parity, "Parity"}, {s.stopBits, "StopBit"}};
        // Only the first unselected choice is named, even if several are missing. With none
        // missing the result is the empty text.
        for (const auto& line : kLine)
            if (line.value < 0) return wxString::Format(nothingChosen, wxGetTranslation(line.label));
        break;
    }
    case UartError::ClfPort:
        return wxString::Format(nothingChosen, wxGetTranslation("Port Connected CLF2500  (usart)"));
    case UartError::Range:
        return wxGetTranslation("a value is outside its range; nothing was stored.");
    case UartError::None:
        break;
    }
    return wxString();
}

// Quotes the text exactly as given; the limits named are those ParseU16Text applies.
wxString HoldRegBaseRefusalText(const wxString& text) {
    return wxString::Format(wxGetTranslation("%s \"%s\" is refused: give a number from 0 to 65534; nothing was stored."),
                            wxGetTranslation("HoldRegBase"), text);
}
