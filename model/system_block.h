// The project's 170-byte record of the controller's own parameters (serial ports, retentive
// ranges, input filters, output freeze, protection level, password), its default, the older
// 188-byte version-1 layout and the rule for taking over a 174-byte block read from a controller.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kSystemBlockSize = 170;       // the record
constexpr size_t kSystemBlockV1Size = 188;     // the version-1 record
constexpr size_t kControllerSystemBlockSize = 174;  // the framed block at the head of the parameter image
constexpr int kSystemBlockPortCount = 2;
constexpr int kRetentiveRangeCount = 6;
constexpr int kInputFilterCount = 8;
constexpr int kOutputBitBytes = 16;
constexpr size_t kSystemBlockPasswordSize = 9;  // 8 characters and a zero byte

// Byte offsets of the record's fields.
enum SystemBlockOffset : size_t {
    kSbVersion = 0,
    kSbPort1 = 4,
    kSbPort2 = 12,
    kSbRetentive = 20,
    kSbInputFilter = 50,
    kSbFreezeOutputs = 58,
    kSbOutputBits = 59,
    kSbProtectLevel = 75,
    kSbPassword = 76,
    kSbReservedRuns = 100,  // cleared when a block from the controller is taken over
};

// One serial port group (8 bytes; the last two reserved, written 0). Values are the indexes of
// the system block dialog's choices; the firmware interprets them.
struct SystemBlockPort {
    uint8_t protocol = 0;  // 0 RTU, 1 ASCII
    uint8_t address = 0;   // station address - 1
    uint8_t baudRate = 0;  // 0..7: 4800 .. 115200
    uint8_t parity = 0;    // 0 none, 1 odd, 2 even
    uint8_t dataBits = 0;  // 0 seven, 1 eight
    uint8_t stopBits = 0;  // 0 one, 1 two
};

// Retentive area codes (the dialog's area choice).
enum RetentiveArea : uint8_t { kRetVB = 0, kRetVW, kRetVD, kRetMB, kRetMW, kRetMD, kRetC };

struct RetentiveRange {
    uint8_t area = 0;
    uint16_t offset = 0;  // byte address, or counter number for C
    uint16_t count = 0;   // 0 = range unused
};

struct SystemBlock {
    uint8_t bytes[kSystemBlockSize] = {};

    int32_t Version() const;
    void SetVersion(int32_t version);

    SystemBlockPort Port(int index) const;  // index 0 or 1; a default port for others
    void SetPort(int index, const SystemBlockPort& port);

    RetentiveRange Retentive(int index) const;  // index 0..5; an unused range for others
    void SetRetentive(int index, const RetentiveRange& range);

    uint8_t InputFilter(int group) const;  // group 0..7 (four inputs each)
    void SetInputFilter(int group, uint8_t code);

    uint8_t FreezeOutputs() const { return bytes[kSbFreezeOutputs]; }
    void SetFreezeOutputs(uint8_t value) { bytes[kSbFreezeOutputs] = value; }

    uint8_t OutputBits(int index) const;  // byte i: bit j is output Qi.j
    void SetOutputBits(int index, uint8_t value);

    uint8_t ProtectLevel() const { return bytes[kSbProtectLevel]; }
    void SetProtectLevel(uint8_t level) { bytes[kSbProtectLevel] = level; }

    // The password as stored: up to 8 bytes, read up to the first zero byte.
    size_t Password(char* out8) const;
    // Stores up to 8 bytes and zero-fills the rest of the 9-byte field.
    void SetPassword(const char* bytes, size_t length);

    bool operator==(const SystemBlock& other) const;
    bool operator!=(const SystemBlock& other) const { return !(*this == other); }
};

// The constant record every new or emptied project starts from.
const SystemBlock& DefaultSystemBlock();

// Size of the controller's system block at the head of the parameter image: 174 for every type.
int GetSystemBlockSize(int cpuType);

// Copies the fields of a version-1 record into record, leaving its other bytes alone. Only the
// first `available` bytes of oldRecord are read; the rest count as zero (a block read from a
// controller delivers 172 of the 188 bytes). No zero-filling of bytes 100..169: callers do it.
void ConvertSystemBlockV1(const uint8_t* oldRecord, size_t available, SystemBlock* record);

// Result of taking over a block read from a controller.
enum SystemBlockTakeOver {
    kSysBlockTaken = 0,
    kSysBlockBadFrame,    // too short, no 0x5A, or the 0xA5 trailer missing or outside the block
    kSysBlockBadVersion,  // a record version other than 1 or 2
};

// Checks a 174-byte controller block (0x5A, length byte, record, check byte, 0xA5) and, when it is
// valid, replaces the record: version 2 is copied, version 1 converted; the version becomes 2 and
// bytes 100..169 become zero. Any refusal leaves the record untouched.
SystemBlockTakeOver TakeOverControllerSystemBlock(const uint8_t* block, size_t size, SystemBlock* record);
