// Result codes of the controller link: a request's result, the engine's last error and the
// results of opening the link. A device's exception reply has a range of its own above the
// link's codes, so that a busy device (exception 6) never reads as a refused reply.
#pragma once

enum LinkResult : int {
    kLinkOk = 0,
    kLinkNoChecker = 1,
    kLinkBadAddress = 2,       // open: bad address or kind; reply: a hook refused the data
    kLinkBadReply = 3,         // reply: wrong length, count or echo; open: port or connection failed
    kLinkHookRefused = 4,
    kLinkUsbNotOpened = 5,
    kLinkHookRefused10 = 6,
    kLinkWrongState = 7,
    kLinkAlreadyOpen = 8,
    kLinkNoWorker = 9,
    kLinkNoTransport = 12,     // no link, or it was closed while the request was under way
    kLinkShortReply = 13,      // too short, or the request could not be sent
    kLinkBadChecksum = 14,
    kLinkTimeout = 15,
    kLinkWrongSlave = 16,
    kLinkWrongFunction = 17,
};

// An exception reply gives kLinkExceptionBase + the device's exception code (1 to 127).
constexpr int kLinkExceptionBase = 0x80;

inline bool IsDeviceException(int code) { return code > kLinkExceptionBase && code < 2 * kLinkExceptionBase; }
// The device's exception code of a result, 0 when the result is a link code.
inline int DeviceExceptionCode(int code) { return IsDeviceException(code) ? code - kLinkExceptionBase : 0; }
// The number a person reads for a result, in every message of both programs: an exception reply
// shows the device's own code, as Modbus tables list it (2 an illegal address, 6 busy); a link
// code shows as it is.
inline int ShownResultCode(int code) { return IsDeviceException(code) ? DeviceExceptionCode(code) : code; }
// The result an exception reply with this code gives; a code of 0 or above 127 is no valid
// exception and counts as a refused reply.
inline int ExceptionResult(int deviceCode) {
    return deviceCode >= 1 && deviceCode < kLinkExceptionBase ? kLinkExceptionBase + deviceCode : kLinkBadReply;
}
