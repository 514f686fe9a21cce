// The parameter dictionary: every leaf and operation, the machine-dependent transfer lengths,
// the packed analog SOE form, the state groups and the master-command area.
#include "cfg_test_support.h"
#include "cfgtool/device_param.h"

#include "base/byte_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The sizes the tests expect come from these values: cmdGroup 16 and cmd_romSize 4096 give a
// command stream of 4160 bytes, toCount 3 gives 122 recipient bytes, and the 5 digital and 12
// analog channels give SOE lengths of 5 and 60. Changing one here means recomputing the
// expectations below.
const char kMachine[] =
    "[COMM]\ncmdGroup=16\ncmd_romSize=4096\n[EMAIL]\ntoCount=3\n[SOE]\ndiChannelCount=5\naiChannelCount=12\n";

// Keeps the last request as a member, because the dispatcher answers by writing into it: the tests
// read the resulting lengths from last.offset and last.size after Run.
class Dictionary : public ::testing::Test {
protected:
    void SetUp() override { Load(kMachine); }
    // The list and description must be written before LoadMachineDescription reads them. The
    // assertion leaves only this helper on failure, so the image would then keep its former
    // content. A test may call Load again to switch machine, which also refills the image.
    void Load(const std::string& text) {
        box.WriteList("T");
        box.WriteDescription("T", text);
        ASSERT_EQ(LoadMachineDescription("T"), kMachineLoaded);
        image = ConfigImage();
        // The step of 7 is odd, so any 256 neighbouring bytes are all different. A block copied
        // from a position a few bytes off therefore fails the comparison, unless it is off by a
        // multiple of 256.
        for (size_t i = 0; i < ConfigImage::kSize; ++i) image.Data()[i] = static_cast<uint8_t>(i * 7 + 3);
    }
    // Starts from a fresh request so nothing carries over from the call before. The offset has two
    // roles: for Decode the caller passes the number of bytes received, and after Encode it holds
    // the number of bytes to send.
    bool Run(uint32_t id, uint8_t op, uint8_t* data = nullptr, uint32_t offset = 0, uint8_t block = 0) {
        last = DevParamRequest();
        last.id = id;
        last.op = op;
        last.data = data;
        last.offset = offset;
        last.block = block;
        return DispatchDeviceParam(image, last);
    }

    cfgtest::MachineSandbox box;
    ConfigImage image;
    DevParamRequest last;
};

struct PlainCase {
    uint32_t id;
    size_t size;
    size_t position;
};
// Arrays appear with their first and last instance, the low byte of the id being the index.
// Instance 7 of 0x30400 lies at 142 + 7 * 34 = 380, and instance 8 of 0x30500 at 414 + 8 * 24 =
// 606. A wrong stride would therefore show in the last element.
const PlainCase kPlain[] = {
    {0x10000, 6, 0},      {0x10100, 100, 6},     {0x10200, 8, 106},     {0x10300, 18, 114},
    {0x10600, 10, 132},   {0x30400, 34, 142},    {0x30407, 34, 380},    {0x30500, 24, 414},
    {0x30508, 24, 606},   {0x30100, 54, 8886},   {0x30000, 6, 8940},    {0x30007, 6, 8982},
    {0x30200, 10, 8988},  {0x3020F, 10, 9138},   {0x40000, 114, 9148},  {0x40100, 200, 9262},
    {0x60000, 104, 9704}, {0x6000F, 104, 11264},
};

TEST_F(Dictionary, PlainLeavesMoveTheirBlocksUnchanged) {
    for (const PlainCase& c : kPlain) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id);
        // The eight spare bytes hold 0xEE so that a write past the end of the block can be seen
        // below.
        std::vector<uint8_t> buf(c.size + 8, 0xEE);
        ASSERT_TRUE(Run(c.id, DevParamOp::ReadSize));
        EXPECT_EQ(last.offset, 0u);
        EXPECT_EQ(last.size, c.size);
        ASSERT_TRUE(Run(c.id, DevParamOp::Encode, buf.data()));
        EXPECT_EQ(last.offset, c.size);
        EXPECT_EQ(last.size, 1u);
        EXPECT_EQ(std::memcmp(buf.data(), image.At(c.position), c.size), 0);
        EXPECT_EQ(buf[c.size], 0xEE);

        std::vector<uint8_t> fresh(c.size, 0x5C);
        ConfigImage before = image;
        // A reply one byte short must be refused before anything is written, so the whole image is
        // compared and not just this block.
        EXPECT_FALSE(Run(c.id, DevParamOp::Decode, fresh.data(), static_cast<uint32_t>(c.size - 1)));
        EXPECT_TRUE(image == before);
        ASSERT_TRUE(Run(c.id, DevParamOp::Decode, fresh.data(), static_cast<uint32_t>(c.size)));
        EXPECT_EQ(image.At(c.position)[c.size - 1], 0x5C);
        // The byte after the block belongs to the next parameter, and a full decode must leave it
        // alone.
        EXPECT_EQ(image.At(c.position + c.size)[0], before.At(c.position + c.size)[0]);
        std::vector<uint8_t> back(c.size);
        ASSERT_TRUE(Run(c.id, DevParamOp::Load, back.data()));
        EXPECT_EQ(back, fresh);
        // Storing the bytes encoded earlier also puts the block back as it was, so the next case
        // starts from the original pattern.
        ASSERT_TRUE(Run(c.id, DevParamOp::Store, buf.data()));
        EXPECT_EQ(std::memcmp(buf.data(), image.At(c.position), c.size), 0);
        for (uint8_t op : {2, 3, 4, 5, 8, 9, 11, 12, 13, 255}) EXPECT_FALSE(Run(c.id, op, buf.data())) << int(op);
    }
}

// The ids cover several ways to be wrong: one past the last instance (0x30008, 0x30210, 0x30408,
// 0x30509, 0x60010), an index on a single block (0x10001, 0x30101), an empty top byte (0x00101)
// and bits above the third byte (0x1000000).
TEST_F(Dictionary, RefusesUnknownIdsAndInstancesPastTheirArrays) {
    uint8_t buf[256] = {};
    const uint32_t refused[] = {
        0x20000, 0x20100, 0x10400, 0x10500, 0x30300, 0x30700, 0x40300, 0x50200, 0x60100, 0x70000,
        0x1000000, 0x30008, 0x30210, 0x30408, 0x30509, 0x60010, 0x10001, 0x30101, 0x40001, 0x50001,
        0x00101, 0x00300, 0xFF0000,
    };
    ConfigImage before = image;
    for (uint32_t id : refused) {
        EXPECT_FALSE(Run(id, DevParamOp::Load, buf)) << std::hex << id;
        EXPECT_FALSE(Run(id, DevParamOp::Store, buf)) << std::hex << id;
    }
    // The buffer is all zero and the image is not, so a store that slipped through would show
    // here.
    EXPECT_TRUE(image == before);
    EXPECT_FALSE(Run(0x10000, DevParamOp::Load, nullptr));
    EXPECT_TRUE(Run(0x40205, DevParamOp::ReadSize));  // the recipients ignore the item byte
}

TEST_F(Dictionary, RecipientsTravelAsCountAndFirstAddresses) {
    // The buffer needs the full 242 bytes: Encode copies the whole record even though it reports
    // only 122 of them as the length to send.
    uint8_t buf[242];
    ASSERT_TRUE(Run(kParamMailRecipients, DevParamOp::Encode, buf));
    EXPECT_EQ(last.offset, 122u);
    EXPECT_EQ(std::memcmp(buf, image.At(9462), 242), 0);
    ASSERT_TRUE(Run(kParamMailRecipients, DevParamOp::ReadSize));
    EXPECT_EQ(last.size, 122u);
    std::vector<uint8_t> reply(242, 0x11);
    // The fill pattern puts 0x13 at this position, which differs from the 0x11 of the reply, so a
    // decode running one byte too far would be caught.
    const uint8_t after = image.At(9462)[122];
    EXPECT_FALSE(Run(kParamMailRecipients, DevParamOp::Decode, reply.data(), 242));
    ASSERT_TRUE(Run(kParamMailRecipients, DevParamOp::Decode, reply.data(), 122));
    EXPECT_EQ(image.At(9462)[121], 0x11);
    EXPECT_EQ(image.At(9462)[122], after);  // only what the device sent
    // Store has no device length to obey: it replaces the whole record, including the addresses
    // beyond toCount.
    ASSERT_TRUE(Run(kParamMailRecipients, DevParamOp::Store, reply.data()));
    EXPECT_EQ(image.At(9462)[241], 0x11);
}

// As with the recipients, the record is copied whole, here 12 bytes, but only the 5 declared
// channels count as its length on the wire. A reply of the full 12 bytes is refused.
TEST_F(Dictionary, DigitalSoeTravelsAsItsChannelBytes) {
    uint8_t buf[12];
    ASSERT_TRUE(Run(kParamSoeDi, DevParamOp::Encode, buf));
    EXPECT_EQ(last.offset, 5u);
    EXPECT_EQ(std::memcmp(buf, image.At(11368), 12), 0);
    ASSERT_TRUE(Run(kParamSoeDi, DevParamOp::ReadSize));
    EXPECT_EQ(last.size, 5u);
    EXPECT_FALSE(Run(kParamSoeDi, DevParamOp::Decode, buf, 12));
}

TEST_F(Dictionary, AnalogSoePacksForItsChannelCount) {
    // The packed form has an 8-byte head, then a mask and 2-byte limits for the high side and
    // again for the low side. For 12 channels that is 8 + 2 * (2 + 24) = 60. For 32 channels it is
    // 8 + 2 * (4 + 64) = 144, the size of the full record.
    EXPECT_EQ(PackedAiSoeLength(12), 60u);
    EXPECT_EQ(PackedAiSoeLength(32), 2u * (4 + 64 + 4));
    uint8_t packed[200] = {};
    ASSERT_TRUE(Run(kParamSoeAi, DevParamOp::Encode, packed));
    EXPECT_EQ(last.offset, 60u);
    const uint8_t* rec = image.At(11380);
    EXPECT_EQ(std::memcmp(packed, rec, 8), 0);
    EXPECT_EQ(std::memcmp(packed + 8, rec + 8, 2), 0);     // high mask, 2 bytes for 12 channels
    EXPECT_EQ(std::memcmp(packed + 10, rec + 12, 24), 0);  // 12 high limits
    EXPECT_EQ(std::memcmp(packed + 34, rec + 76, 2), 0);   // low mask
    EXPECT_EQ(std::memcmp(packed + 36, rec + 80, 24), 0);  // 12 low limits
    ASSERT_TRUE(Run(kParamSoeAi, DevParamOp::ReadSize));
    EXPECT_EQ(last.size, 60u);

    ConfigImage original = image;
    // Clearing the record first proves that the values compared below came from the packed bytes.
    std::memset(image.At(11380), 0, 144);
    EXPECT_FALSE(Run(kParamSoeAi, DevParamOp::Decode, packed, 59));
    ASSERT_TRUE(Run(kParamSoeAi, DevParamOp::Decode, packed, 60));
    // These are the edges of each part in the unpacked record: head 0 to 7, high mask from 8, high
    // limits 12 to 35, low mask from 76 and low limits 80 to 103. In the record the masks keep 4
    // bytes and the limits 64, whatever the channel count.
    for (size_t i : {0u, 7u, 8u, 9u, 12u, 35u, 76u, 77u, 80u, 103u})
        EXPECT_EQ(image.At(11380)[i], original.At(11380)[i]) << i;
    EXPECT_EQ(image.At(11380)[10], 0);  // mask bytes past the channels stay as they were
    EXPECT_EQ(image.At(11380)[36], 0);
}

// State items are checked by length only, so Decode succeeds without a data pointer. A listed item
// needs its exact size, while an item without a size, such as 9, accepts any length tried here.
TEST_F(Dictionary, DeviceStateGroup) {
    const struct {
        uint8_t item;
        uint32_t size;
    } reads[] = {{1, 8}, {2, 4}, {3, 10}};
    for (const auto& c : reads) {
        ASSERT_TRUE(Run(0x10F00 | c.item, DevParamOp::ReadSize));
        EXPECT_EQ(last.size, c.size);
        EXPECT_TRUE(Run(0x10F00 | c.item, DevParamOp::Decode, nullptr, c.size));
        EXPECT_FALSE(Run(0x10F00 | c.item, DevParamOp::Decode, nullptr, c.size - 1));
    }
    EXPECT_FALSE(Run(0x10F02, DevParamOp::Decode, nullptr, 3));
    EXPECT_TRUE(Run(0x10F09, DevParamOp::Decode, nullptr, 3));
    last.offset = 77;
    // Dispatches directly because Run would reset the offset. The value 77 must survive: ReadSize
    // on an item without a size succeeds but leaves the offset untouched.
    EXPECT_TRUE(DispatchDeviceParam(image, (last.id = 0x10F09, last.op = DevParamOp::ReadSize, last)));
    EXPECT_EQ(last.offset, 77u);
    uint8_t clock[kClockPayloadSize] = {};
    ASSERT_TRUE(Run(0x10F03, DevParamOp::Encode, clock));
    EXPECT_EQ(last.offset, 9u);
    EXPECT_EQ(last.size, 1u);
    EXPECT_EQ(clock[0], 1);
    // Item 4 carries no payload, so Encode works with a null buffer and reports 0 bytes.
    ASSERT_TRUE(Run(0x10F04, DevParamOp::Encode));
    EXPECT_EQ(last.offset, 0u);
    EXPECT_EQ(last.size, 1u);
    EXPECT_FALSE(Run(0x10F01, DevParamOp::Encode, clock));
    EXPECT_TRUE(Run(0x10F01, DevParamOp::Query));
    EXPECT_FALSE(Run(0x10F01, DevParamOp::Load, clock));
    EXPECT_FALSE(Run(0x10F01, DevParamOp::Store, clock));
}

// The year is sent as 26, the month counts from 1 although wxDateTime::Mar has the value 2, and
// 700 ms is 0x02BC, sent as 0x02 then 0xBC. This is the reverse of the low-byte-first words in the
// command area.
TEST(ClockPayload, LocalTimeWithMillisecondsHighByteFirst) {
    wxDateTime t(14, wxDateTime::Mar, 2026, 9, 26, 53, 700);
    uint8_t p[kClockPayloadSize];
    BuildClockPayload(t, p);
    const uint8_t expected[] = {1, 26, 3, 14, 9, 26, 53, 0x02, 0xBC};
    EXPECT_EQ(std::memcmp(p, expected, sizeof expected), 0);
}

TEST_F(Dictionary, CommStateGroupAndStatusParameter) {
    const struct {
        uint8_t item;
        uint32_t size;
    } reads[] = {{0x00, 4}, {0x05, 4}, {0x10, 180}, {0x2F, 10}};
    for (const auto& c : reads) {
        ASSERT_TRUE(Run(0x30F00 | c.item, DevParamOp::ReadSize));
        EXPECT_EQ(last.size, c.size);
        EXPECT_TRUE(Run(0x30F00 | c.item, DevParamOp::Decode, nullptr, c.size));
        // One byte too many is refused here, where the device group tries one too few; together
        // they pin the length check as an exact match.
        EXPECT_FALSE(Run(0x30F00 | c.item, DevParamOp::Decode, nullptr, c.size + 1));
    }
    EXPECT_TRUE(Run(0x30F30, DevParamOp::Decode, nullptr, 1));
    EXPECT_FALSE(Run(0x30F10, DevParamOp::Encode));
    EXPECT_TRUE(Run(0x30F10, DevParamOp::Query));
    ASSERT_TRUE(Run(kParamStatus, DevParamOp::StatusSize));
    EXPECT_EQ(last.offset, 0u);
    EXPECT_EQ(last.size, 1u);
    EXPECT_FALSE(Run(kParamStatus, DevParamOp::ReadSize));
    EXPECT_FALSE(Run(0x10000, DevParamOp::StatusSize));
    uint8_t name[100];
    EXPECT_FALSE(Run(kParamDeviceType, DevParamOp::Encode, name));
    ASSERT_TRUE(Run(kParamDeviceType, DevParamOp::ReadSize));
    EXPECT_EQ(last.size, 100u);
}

// ---- master-command area ----

class CommandArea : public Dictionary {
protected:
    // Replaces the base set-up with a machine small enough to fill: 4 entries sharing 64 data
    // bytes. The area is 64 bytes of directory, 16 descriptors of 4 bytes, followed by 8192 bytes
    // of data. Each descriptor starts with owner 0xFF and length 0.
    void SetUp() override {
        Load("[COMM]\ncmdGroup=4\ncmd_romSize=64\n");
        std::memset(image.At(ConfigImage::kCmdArea), 0, 8256);
        for (int e = 0; e < 16; ++e) image.At(ConfigImage::kCmdArea)[4 * e] = 0xFF;
    }
    // Builds an entry as Store expects it: owner in byte 0, length low byte first in bytes 2 and
    // 3, data from byte 4. The data must not exceed 64 bytes, the room left in the buffer.
    bool StoreEntry(int e, uint8_t owner, const std::vector<uint8_t>& data) {
        std::vector<uint8_t> buf(4 + 64, 0);
        buf[0] = owner;
        PutU16LE(buf.data() + 2, static_cast<uint16_t>(data.size()));
        std::copy(data.begin(), data.end(), buf.begin() + 4);
        return Run(kParamCmdArea | static_cast<uint32_t>(e), DevParamOp::Store, buf.data());
    }
    // Data starts 64 bytes into the area even when fewer than 16 entries are declared, because the
    // image keeps room for all the descriptors.
    std::vector<uint8_t> Region(size_t n) {
        const uint8_t* r = image.At(ConfigImage::kCmdArea + 64);
        return std::vector<uint8_t>(r, r + n);
    }
};

TEST_F(CommandArea, StoreKeepsEntriesContiguousAndRefusesOverflow) {
    ASSERT_TRUE(StoreEntry(0, 1, {1, 1, 1}));
    ASSERT_TRUE(StoreEntry(2, 3, {3, 3}));
    // Entry 1 is stored last but belongs between 0 and 2, so entry 2's bytes have to move up by 4.
    // Data lies in index order, not in the order of storing, since descriptors hold a length but
    // no position.
    ASSERT_TRUE(StoreEntry(1, 2, {2, 2, 2, 2}));
    EXPECT_EQ(Region(10), (std::vector<uint8_t>{1, 1, 1, 2, 2, 2, 2, 3, 3, 0}));
    EXPECT_EQ(GetU16LE(image.At(ConfigImage::kCmdArea + 6)), 4);

    // Shrinking entry 1 moves entry 2 down and zeroes the freed end.
    ASSERT_TRUE(StoreEntry(1, 2, {9}));
    EXPECT_EQ(Region(9), (std::vector<uint8_t>{1, 1, 1, 9, 3, 3, 0, 0, 0}));

    std::vector<uint8_t> out(68, 0xAA);
    ASSERT_TRUE(Run(kParamCmdArea | 2, DevParamOp::Load, out.data()));
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(GetU16LE(out.data() + 2), 2);
    EXPECT_EQ(out[4], 3);
    // Load writes the 4-byte head and the entry's own 2 bytes, and nothing after them.
    EXPECT_EQ(out[6], 0xAA);

    // 3 + 1 + 2 used; 58 more fit exactly, 59 do not.
    ConfigImage before = image;
    // The message's 65 is the 6 bytes already used plus the 59 new ones, against 64 available. A
    // refused store must leave the directory and the data as they were.
    EXPECT_FALSE(StoreEntry(3, 4, std::vector<uint8_t>(59, 7)));
    EXPECT_TRUE(image == before);
    ASSERT_EQ(box.prompt.shown.size(), 1u);
    EXPECT_EQ(box.prompt.shown[0].text, "error Mcmd_Area no free memory, romSize 64,  New write Bytes 65.");
    EXPECT_EQ(box.prompt.shown[0].caption, "Comm_Mcmd_Area_write error");
    EXPECT_TRUE(StoreEntry(3, 4, std::vector<uint8_t>(58, 7)));

    EXPECT_FALSE(StoreEntry(4, 5, {1}));  // past cmdGroup
    EXPECT_FALSE(Run(kParamCmdArea | 4, DevParamOp::Load, out.data()));
    // The count is still 1: an entry past cmdGroup is refused without a prompt, unlike one that
    // does not fit.
    EXPECT_EQ(box.prompt.shown.size(), 1u);
}

TEST_F(CommandArea, UsedByOthersSumsTheOtherEntries) {
    ASSERT_TRUE(StoreEntry(0, 1, {1, 1, 1}));
    ASSERT_TRUE(StoreEntry(3, 1, {1, 1}));
    // The function takes no image and reads the global one, so the prepared area must be copied
    // there first.
    GetConfigImage() = image;
    EXPECT_EQ(GetCmdAreaUsedByOthers(0), 2u);
    EXPECT_EQ(GetCmdAreaUsedByOthers(3), 3u);
    // An index that matches no entry, below or above the range, excludes nothing and gives the
    // full total of 3 + 2.
    EXPECT_EQ(GetCmdAreaUsedByOthers(-1), 5u);
    EXPECT_EQ(GetCmdAreaUsedByOthers(16), 5u);
}

// An entry's position is the sum of the lengths before it. Entry 1 would start at 8000 and end at
// 8500, beyond the 8192 data bytes. Storing entry 2 is refused too, as its place depends on the
// same lengths.
TEST_F(CommandArea, LoadRefusesADirectoryPastItsRegion) {
    PutU16LE(image.At(ConfigImage::kCmdArea + 2), 8000);
    PutU16LE(image.At(ConfigImage::kCmdArea + 6), 500);
    std::vector<uint8_t> out(4 + 8192);
    EXPECT_FALSE(Run(kParamCmdArea | 1, DevParamOp::Load, out.data()));
    EXPECT_FALSE(StoreEntry(2, 1, {1}));
}

TEST_F(Dictionary, CommandStreamTravelsInBlocksOf128) {
    // count 16, romSize 4096: 4,160 bytes in 33 blocks, the last of 64.
    EXPECT_EQ(CmdStreamLength(), 4160u);
    std::vector<uint8_t> stream;
    for (int b = 0; b < 33; ++b) {
        uint8_t buf[128];
        ASSERT_TRUE(Run(kParamCmdArea, DevParamOp::ReadSize, nullptr, 0, static_cast<uint8_t>(b)));
        // ReadSize gives the block size of 128 for the last block as well, although only 64 bytes
        // of it exist.
        EXPECT_EQ(last.size, 128u);
        // The top bit marks a full block and the low bits carry its index. Block 32 starts at 4096
        // and holds the final 64 bytes, so it goes without the mark.
        const uint8_t block = static_cast<uint8_t>(b | (b < 32 ? 0x80 : 0));
        ASSERT_TRUE(Run(kParamCmdArea, DevParamOp::Encode, buf, 0, block)) << b;
        EXPECT_EQ(last.offset, b < 32 ? 128u : 64u);
        EXPECT_EQ(last.size, 1u);
        stream.insert(stream.end(), buf, buf + last.offset);
    }
    ASSERT_EQ(stream.size(), 4160u);
    EXPECT_EQ(std::memcmp(stream.data(), image.At(630), 64), 0);
    EXPECT_EQ(std::memcmp(stream.data() + 64, image.At(694), 4096), 0);
    uint8_t buf[128];
    EXPECT_FALSE(Run(kParamCmdArea, DevParamOp::Encode, buf, 0, 33));
    EXPECT_FALSE(Run(kParamCmdArea, DevParamOp::Encode, buf, 0, 32 | 0x80));  // the last block is not full
    EXPECT_FALSE(Run(kParamCmdArea, DevParamOp::Encode, buf, 0, 5));          // not the last, not marked full

    // Decoding the stream into a cleared area reproduces it.
    ConfigImage original = image;
    std::memset(image.At(630), 0, 64 + 4096);
    for (int b = 0; b < 33; ++b) {
        const uint32_t len = b < 32 ? 128 : 64;
        const uint8_t block = static_cast<uint8_t>(b | (b < 32 ? 0x80 : 0));
        // The expected length follows from the block's place in the stream, so one byte fewer is
        // refused for full blocks and for the last one.
        EXPECT_FALSE(Run(kParamCmdArea, DevParamOp::Decode, stream.data() + 128 * b, len - 1, block));
        ASSERT_TRUE(Run(kParamCmdArea, DevParamOp::Decode, stream.data() + 128 * b, len, block)) << b;
    }
    EXPECT_EQ(std::memcmp(image.At(630), original.At(630), 64 + 4096), 0);
    for (uint8_t op : {2, 3, 4, 5, 8, 9, 11}) EXPECT_FALSE(Run(kParamCmdArea, op, buf)) << int(op);
}

// Two descriptors and 100 data bytes make 2 * 4 + 100 = 108, a single block without the full mark.
// Stream byte 8 comes from image position 694, not 638: the 56 bytes of the 14 undeclared
// descriptors are left out.
TEST_F(Dictionary, StreamSkipsDescriptorsOfUndeclaredEntries) {
    Load("[COMM]\ncmdGroup=2\ncmd_romSize=100\n");
    uint8_t buf[128];
    ASSERT_TRUE(Run(kParamCmdArea, DevParamOp::Encode, buf, 0, 0));
    EXPECT_EQ(last.offset, 108u);
    EXPECT_EQ(std::memcmp(buf, image.At(630), 8), 0);
    EXPECT_EQ(std::memcmp(buf + 8, image.At(694), 100), 0);
}

}  // namespace
