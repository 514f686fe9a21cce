/*
 * Checks how a memory table becomes a grid: how many cells, columns and rows it has, which operand
 * a cell names, which bytes it reads and how their value is written. Most tests build settings
 * with Table, fill a FakeImage through Put and ask a MemoryGridModel for cell texts or raw values.
 * The image has a live and a project half, and the model's online flag picks between them.
 * FakeImage also counts reads outside its bounds, which shows whether the model stays within an
 * area by itself. The last tests format values directly, without a grid or an image.
 */
#include "monitor/memory_grid_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comma_locale.h"
#include "transfer/control_memory.h"
#include "model/cpu_types.h"
#include "model/operand_kind.h"

namespace {

// Two byte images of one CPU type's size; counts reads past the end as faults.
class FakeImage : public IMemoryImageReader {
public:
    // project takes its size from live, which works because live is declared before it and so is
    // initialized first.
    explicit FakeImage(int cpuType)
        : cpu(cpuType), live(GetMemoryImageSize(cpuType)), project(live.size()) {}
    bool ReadBytes(bool online, int offset, uint8_t* out, int count) const override {
        const std::vector<uint8_t>& image = online ? live : project;
        // A read past the end is refused and counted, not fatal, so a test can go through many
        // cells and check the counter once at the end.
        if (offset < 0 || offset + count > static_cast<int>(image.size())) {
            ++outside;
            return false;
        }
        std::memcpy(out, image.data() + offset, count);
        return true;
    }
    // Places the bytes at the image offset of the operand address, the same mapping the tests use
    // for expected offsets. at() throws if they would run past the image.
    void Put(bool online, int kind, int address, std::vector<uint8_t> bytes) {
        std::vector<uint8_t>& image = online ? live : project;
        const int at = GetOperandImageOffset(cpu, kind, address);
        for (size_t k = 0; k < bytes.size(); ++k) image.at(at + k) = bytes[k];
    }
    int cpu;
    std::vector<uint8_t> live, project;
    // Mutable because ReadBytes is const in the interface but still has to count.
    mutable int outside = 0;
};

// Sets the five fields that decide layout and format; anything else in the settings keeps its
// default.
MemoryTableSettings Table(int type, int start, int count, MemoryDataLength length,
                          MemoryDisplayType display) {
    MemoryTableSettings s;
    s.memoryType = type;
    s.start = start;
    s.count = count;
    s.dataLength = length;
    s.displayType = display;
    return s;
}

constexpr int kCpu = 0;

}  // namespace

TEST(MemoryGridModel, LayoutPerTypeAndLength) {
    struct Case {
        MemoryTableSettings s;
        int bytes, bits, cells, columns, rows;
    };
    // Cells are whole elements and a started row counts as a row: 99 bytes in 32-bit cells give 24
    // cells, and at 5 columns that is 5 rows. The count is in elements of the type, so 10 timer
    // values are 20 bytes. 100 timer bits round up to 13 bytes and so show 104 cells. Binary takes
    // 5 columns where hex takes 10, except for 32 bits, where hex has 5 as well, and bits take 8.
    const Case cases[] = {
        {Table(OPK_VB, 0, 100, MDL_8, MDT_SIGNED), 100, 8, 100, 10, 10},
        {Table(OPK_VB, 0, 100, MDL_BIT, MDT_BINARY), 100, 1, 800, 8, 100},
        {Table(OPK_VB, 0, 100, MDL_32, MDT_HEX), 100, 32, 25, 5, 5},
        {Table(OPK_VB, 0, 99, MDL_32, MDT_HEX), 99, 32, 24, 5, 5},
        {Table(OPK_VB, 0, 10, MDL_16, MDT_BINARY), 10, 16, 5, 5, 1},
        {Table(OPK_VB, 0, 11, MDL_16, MDT_HEX), 11, 16, 5, 10, 1},
        {Table(OPK_MB, 0, 7, MDL_8, MDT_BINARY), 7, 8, 7, 5, 2},
        {Table(OPK_T, 0, 100, MDL_BIT, MDT_BINARY), 13, 1, 104, 8, 13},
        {Table(OPK_TW, 5, 10, MDL_16, MDT_SIGNED), 20, 16, 10, 10, 1},
        {Table(OPK_AIW, 0, 0, MDL_16, MDT_SIGNED), 0, 16, 0, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatMemoryTableCaption(c.s) + wxString::Format(" len %d", c.s.dataLength));
        MemoryGridModel m(kCpu, c.s);
        EXPECT_EQ(m.GetByteCount(), c.bytes);
        EXPECT_EQ(m.GetBitsPerCell(), c.bits);
        EXPECT_EQ(m.GetCellCount(), c.cells);
        EXPECT_EQ(m.GetColumns(), c.columns);
        EXPECT_EQ(m.GetRows(), c.rows);
    }
}

TEST(MemoryGridModel, CellTextsNameTheElementShown) {
    FakeImage img(kCpu);
    img.Put(false, OPK_VB, 0, {12});
    img.Put(false, OPK_VB, 100, {3});
    img.Put(false, OPK_VB, 2, {0xE8, 0x03});  // VW2 = 1000
    img.Put(false, OPK_TW, 5, {17, 0});
    // Values are stored low byte first, so these four bytes read as 12345678 in VD4.
    img.Put(false, OPK_VB, 4, {0x78, 0x56, 0x34, 0x12});

    MemoryGridModel vb(kCpu, Table(OPK_VB, 0, 200, MDL_8, MDT_SIGNED));
    EXPECT_EQ(vb.GetCellText(&img, 0, 0), "VB0  = 12");
    // Row 10 of a ten-column grid starts at 10 * 10 = 100. Shorter names are padded with blanks,
    // so the equals signs of VB0 and VB100 line up.
    EXPECT_EQ(vb.GetCellText(&img, 10, 0), "VB100= 3");
    vb.SetHideAddress(true);
    EXPECT_EQ(vb.GetCellText(&img, 0, 0), "12");

    MemoryGridModel bits(kCpu, Table(OPK_VB, 0, 100, MDL_BIT, MDT_BINARY));
    // Replaces the 12 stored in VB0, so it has to follow the byte checks above. V bits run from
    // bit 7 on the left to bit 0 on the right, hence 0x80 shows up in column 0.
    img.Put(false, OPK_VB, 0, {0x80});
    EXPECT_EQ(bits.GetCellText(&img, 0, 0), "V0.7= 1");
    EXPECT_EQ(bits.GetCellText(&img, 0, 1), "V0.6= 0");
    EXPECT_EQ(bits.GetCellText(&img, 1, 7), "V1.0= 0");

    MemoryGridModel vw(kCpu, Table(OPK_VB, 0, 10, MDL_16, MDT_UNSIGNED));
    EXPECT_EQ(vw.GetCellText(&img, 0, 1), "VW2  = 1000");

    MemoryGridModel vd(kCpu, Table(OPK_VB, 0, 100, MDL_32, MDT_HEX));
    EXPECT_EQ(vd.GetCellText(&img, 0, 1), "VD4  = 12345678");

    MemoryGridModel tcur(kCpu, Table(OPK_TW, 5, 10, MDL_16, MDT_SIGNED));
    EXPECT_EQ(tcur.GetCellText(&img, 0, 0), "T5  = 17");
    // Cell 9 of a table that starts at T5 is T14. Just the name is compared, with the padding that
    // precedes the equals sign.
    EXPECT_EQ(tcur.GetCellText(&img, 0, 9).BeforeFirst('='), "T14 ");

    // Binary 16 bits of an all-zero word.
    MemoryGridModel bin(kCpu, Table(OPK_VB, 10, 10, MDL_16, MDT_BINARY));
    EXPECT_EQ(bin.GetCellText(&img, 0, 0), "VW10 = 0000-0000-0000-0000");

    // Cells past the cell count are empty, and so are cells outside the columns.
    MemoryGridModel odd(kCpu, Table(OPK_VB, 0, 11, MDL_8, MDT_SIGNED));
    EXPECT_EQ(odd.GetCellText(&img, 1, 1), "");
    EXPECT_EQ(odd.GetCellText(&img, 0, 10), "");
}

TEST(MemoryGridModel, TimerBitsStartAtTheByteHoldingTheStart) {
    FakeImage img(kCpu);
    img.Put(false, OPK_T, 0, {0x09});  // T0 and T3 set
    // The table asks for T3, but cells are made from whole bytes, so it begins at T0. Timer bits
    // ascend from left to right, unlike V bits: 0x09 sets columns 0 and 3.
    MemoryGridModel t(kCpu, Table(OPK_T, 3, 100, MDL_BIT, MDT_BINARY));
    EXPECT_EQ(t.GetCellText(&img, 0, 0), "T0  = 1");
    EXPECT_EQ(t.GetCellText(&img, 0, 1), "T1  = 0");
    EXPECT_EQ(t.GetCellText(&img, 0, 3), "T3  = 1");
    MemoryGridModel t100(kCpu, Table(OPK_T, 0, 100, MDL_BIT, MDT_BINARY));
    // Row 12, column 7 is 12 * 8 + 7 = 103, beyond the 100 timers asked for, because the last byte
    // is shown whole.
    EXPECT_EQ(t100.GetCellText(&img, 12, 7).BeforeFirst('='), "T103");
}

TEST(MemoryGridModel, ShownBytesAreWhatTheCellsReadWithinTheArea) {
    auto at = [](int kind, int address) { return GetOperandImageOffset(kCpu, kind, address); };
    // Image offset just past the V area; the cut range has to end exactly here.
    const int vEnd = GetOperandAreaOffset(kCpu, OPK_VB) + GetOperandAreaSize(kCpu, OPK_VB);
    struct Case {
        const char* what;
        MemoryTableSettings table;
        bool shown;
        int offset, count;
    } cases[] = {
        {"the default table", Table(OPK_VB, 0, 100, MDL_8, MDT_SIGNED), true, at(OPK_VB, 0), 100},
        {"bits of 10 bytes", Table(OPK_VB, 20, 10, MDL_BIT, MDT_BINARY), true, at(OPK_VB, 20), 10},
        {"32-bit cells drop a last odd byte", Table(OPK_VB, 0, 99, MDL_32, MDT_HEX), true, at(OPK_VB, 0), 96},
        {"timer bits from the byte holding the start", Table(OPK_T, 3, 100, MDL_BIT, MDT_BINARY), true, at(OPK_T, 0), 13},
        {"timer values", Table(OPK_TW, 5, 10, MDL_16, MDT_SIGNED), true, at(OPK_TW, 5), 20},
        {"analog inputs", Table(OPK_AIW, 0, 4, MDL_16, MDT_SIGNED), true, at(OPK_AIW, 0), 8},
        {"a range past the area's end is cut there", Table(OPK_VB, GetOperandAreaSize(kCpu, OPK_VB) - 4, 100, MDL_8, MDT_HEX),
         true, vEnd - 4, 4},
        {"a range wholly past the area shows nothing", Table(OPK_VB, GetOperandAreaSize(kCpu, OPK_VB) + 10, 10, MDL_8, MDT_HEX),
         false, 0, 0},
    };
    for (const Case& c : cases) {
        MemoryGridModel m(kCpu, c.table);
        // Preset to values that no case expects, so an output the call fails to set is noticed.
        // They are compared just when something is shown.
        int offset = -1, count = -1;
        ASSERT_EQ(c.shown, m.GetShownBytes(&offset, &count)) << c.what;
        if (c.shown) {
            EXPECT_EQ(c.offset, offset) << c.what;
            EXPECT_EQ(c.count, count) << c.what;
        }
    }
}

TEST(MemoryGridModel, OnlineReadsTheLiveImage) {
    FakeImage img(kCpu);
    img.Put(false, OPK_VB, 0, {1});
    img.Put(true, OPK_VB, 0, {2});
    MemoryGridModel m(kCpu, Table(OPK_VB, 0, 10, MDL_8, MDT_UNSIGNED));
    EXPECT_EQ(m.ReadCell(&img, 0, 0), 1u);
    m.SetOnline(true);
    EXPECT_EQ(m.ReadCell(&img, 0, 0), 2u);
    // Without an image a cell reads as 0 instead of failing.
    EXPECT_EQ(m.ReadCell(nullptr, 0, 0), 0u);
}

TEST(MemoryGridModel, CellsOutsideTheAreaReadZeroWithoutTouchingTheImage) {
    FakeImage img(kCpu);
    const int vbSize = GetOperandAreaSize(kCpu, OPK_VB);
    ASSERT_GT(vbSize, 8);
    // The last VB byte is inside, the word across the end is not.
    img.Put(false, OPK_VB, vbSize - 1, {0x55});
    MemoryGridModel m(kCpu, Table(OPK_VB, vbSize - 1, 10, MDL_8, MDT_UNSIGNED));
    EXPECT_EQ(m.ReadCell(&img, 0, 0), 0x55u);
    EXPECT_EQ(m.ReadCell(&img, 0, 1), 0u);
    // A word at the last byte of the area needs one byte more than there is. The element still
    // exists, but it is marked as outside and reads 0, not half a word.
    MemoryGridModel w(kCpu, Table(OPK_VB, vbSize - 1, 4, MDL_16, MDT_UNSIGNED));
    MemoryCellElement e;
    ASSERT_TRUE(w.GetCellElement(0, 0, &e));
    EXPECT_FALSE(e.inArea);
    EXPECT_EQ(w.ReadCell(&img, 0, 0), 0u);
    // A table far beyond any image.
    MemoryGridModel far(kCpu, Table(OPK_VB, 2000000000, 100, MDL_32, MDT_HEX));
    for (int c = 0; c < far.GetColumns(); ++c) EXPECT_EQ(far.GetCellText(&img, 0, c).AfterLast(' '), "00000000");
    // An unknown CPU type has no areas at all.
    MemoryGridModel none(kCpuTypeCount, Table(OPK_VB, 0, 10, MDL_8, MDT_UNSIGNED));
    EXPECT_EQ(none.ReadCell(&img, 0, 0), 0u);
    // The zeros above could also come from refused reads. A count of 0 shows that the model
    // checked the area first and never asked the image for bytes outside it.
    EXPECT_EQ(img.outside, 0);
}

TEST(MemoryGridModel, ReadsTheControllerMemoryImage) {
    CControlMemory memory(kCpu);
    const int at = GetOperandImageOffset(kCpu, OPK_VB, 8);
    const uint8_t bytes[] = {0x34, 0x12};
    {
        // WriteReceived is called with the live lock held. The braces release it before the reader
        // below goes to the same memory.
        std::lock_guard<std::mutex> lock(memory.LiveLock());
        ASSERT_TRUE(memory.WriteReceived(at, bytes, 2));
    }
    ControlMemoryReader reader(&memory);
    MemoryGridModel m(kCpu, Table(OPK_VB, 8, 2, MDL_16, MDT_HEX));
    // The bytes went into the live image alone, so the grid shows the project's zeros until it is
    // switched online.
    EXPECT_EQ(m.GetCellText(&reader, 0, 0), "VW8  = 0000");
    m.SetOnline(true);
    EXPECT_EQ(m.GetCellText(&reader, 0, 0), "VW8  = 1234");
    uint8_t out[4];
    // Two bytes from the last offset go one past the end, and the read is refused as a whole.
    EXPECT_FALSE(reader.ReadBytes(true, memory.GetSize() - 1, out, 2));
    EXPECT_FALSE(ControlMemoryReader(nullptr).ReadBytes(true, 0, out, 1));
}

TEST(MemoryGridModel, ValueTextsByType) {
    // value holds the raw cell in its low bits, and length says how many of them count.
    struct Case {
        uint32_t value;
        MemoryDisplayType display;
        MemoryDataLength length;
        const char* text;
    };
    // Signed values take their sign from the top bit of the cell length: 0x80 is -128 as 8 bits,
    // and 0xFFFF is -1 as 16. Hex is padded to the full width, so 0x1F in 32 bits has eight
    // digits, and binary is split into groups of four. A single bit is just 0 or 1. Float treats
    // the 32 bits as an IEEE single: 0x3FC00000 is 1.5.
    const Case cases[] = {
        {0x7F, MDT_SIGNED, MDL_8, "127"},
        {0x80, MDT_SIGNED, MDL_8, "-128"},
        {0x8000, MDT_SIGNED, MDL_16, "-32768"},
        {0xFFFF, MDT_SIGNED, MDL_16, "-1"},
        {0x7FFF, MDT_SIGNED, MDL_16, "32767"},
        {0xFFFFFFFF, MDT_SIGNED, MDL_32, "-1"},
        {0x80000000, MDT_SIGNED, MDL_32, "-2147483648"},
        {0xFF, MDT_UNSIGNED, MDL_8, "255"},
        {0xFFFF, MDT_UNSIGNED, MDL_16, "65535"},
        {0x80000000, MDT_UNSIGNED, MDL_32, "2147483648"},
        {0xFFFFFFFF, MDT_UNSIGNED, MDL_32, "4294967295"},
        {1, MDT_HEX, MDL_BIT, "1"},
        {0, MDT_HEX, MDL_BIT, "0"},
        {0xA, MDT_HEX, MDL_8, "0A"},
        {0xBEEF, MDT_HEX, MDL_16, "BEEF"},
        {0x1F, MDT_HEX, MDL_32, "0000001F"},
        {1, MDT_BINARY, MDL_BIT, "1"},
        {0xA5, MDT_BINARY, MDL_8, "1010-0101"},
        {0x8001, MDT_BINARY, MDL_16, "1000-0000-0000-0001"},
        {0x3FC00000, MDT_FLOAT, MDL_32, "1.5"},
        {0xC2F6E979, MDT_FLOAT, MDL_32, "-123.456"},
        {0x00000000, MDT_FLOAT, MDL_32, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatMemoryValue(c.value, c.display, c.length), c.text);
    }
}

TEST(MemoryGridModel, FloatTextIgnoresTheUserLocale) {
    // Must stay alive through the check, since its destructor brings the old locale back. With it
    // active, plain printf formatting would write 1,5.
    CommaLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no comma-decimal locale available";
    EXPECT_EQ(FormatMemoryValue(0x3FC00000, MDT_FLOAT, MDL_32), "1.5");
}
