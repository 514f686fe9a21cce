// Controller memory image: value texts, marking of used operands, the project file's stored
// values and the bounds of received bytes.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/byte_order.h"
#include "transfer/control_memory.h"
#include "model/cpu_types.h"
#include "model/element_param.h"
#include "model/operand.h"

namespace {

// Writes known bytes into a fresh CControlMemory and checks what the class makes of them. Put
// places raw bytes at an operand's offset in the live image, and Operand turns a text such as VW10
// into a validated parameter, so the value tests go from bytes through the operand to a number or
// text. The other tests look at the usage map, the area layout, the loading of stored values and
// the bounds of received writes. Each block or loop pass builds its own image, so no bytes carry
// over.
constexpr int kCpu = 0;  // the CPU type without an open project

// Validate must follow SetText, because the tests query HasError and IsConstant on the finished
// parameter.
struct Operand {
    Operand(int paramType, const char* text) : param(paramType, nullptr) {
        param.SetText(text);
        param.Validate();
    }
    CElementParam param;
};

// Takes the live lock itself, and std::mutex is not recursive, so a caller must not already hold
// it. A failed ASSERT leaves only this helper; the calling test runs on.
void Put(CControlMemory& m, int kind, int address, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> v(bytes);
    std::lock_guard<std::mutex> lock(m.LiveLock());
    ASSERT_TRUE(m.WriteReceived(GetOperandImageOffset(kCpu, kind, address), v.data(), static_cast<int>(v.size())));
}

}  // namespace

TEST(ControlMemory, FormatsLiveValuesByDataType) {
    // Bytes are little-endian: 0x9C, 0xFF is 0xFF9C, which is 65436 unsigned and 65436 - 65536 =
    // -100 signed. 0x3F800000 is the float 1.0. The byte 0x08 has only bit 3 set, so V2.3 reads 1
    // and V2.4 reads 0.
    struct Case {
        int paramType;
        const char* text;
        int kind, address;
        std::initializer_list<uint8_t> bytes;
        const char* expected;
    } cases[] = {
        {6, "VW10", OPK_VW, 10, {0x9C, 0xFF}, "-100"},
        {8, "VW10", OPK_VW, 10, {0x9C, 0xFF}, "65436"},
        {14, "VD20", OPK_VD, 20, {0x00, 0x00, 0x80, 0x3F}, "1.0"},
        {4, "VB5", OPK_VB, 5, {0xF0}, "240"},
        {12, "VD40", OPK_VD, 40, {0x00, 0x00, 0x00, 0x80}, "-2147483648"},
        {1, "V2.3", OPK_VB, 2, {0x08}, "1"},
        {1, "V2.4", OPK_VB, 2, {0x08}, "0"},
        {2, "T5", OPK_TW, 5, {0x9C, 0xFF}, "-100"},
        {7, "T5", OPK_TW, 5, {0x9C, 0xFF}, "65436"},
    };
    for (const Case& c : cases) {
        CControlMemory m(kCpu);
        Put(m, c.kind, c.address, c.bytes);
        Operand op(c.paramType, c.text);
        ASSERT_FALSE(op.param.HasError()) << c.text;
        // The preset text makes a formatter that returns true without writing anything fail.
        wxString text = "unchanged";
        EXPECT_TRUE(m.FormatOperandValue(text, op.param));
        EXPECT_EQ(c.expected, text) << c.text;
    }
}

TEST(ControlMemory, ValuesSignExtendOnlySigned16AndConstantsAnswerThemselves) {
    CControlMemory m(kCpu);
    Put(m, OPK_VW, 10, {0x9C, 0xFF});
    EXPECT_EQ(-100, m.GetOperandValue(Operand(6, "VW10").param));
    EXPECT_EQ(65436, m.GetOperandValue(Operand(8, "VW10").param));
    wxString noValue = "x";
    // An operand without a displayable value must clear the caller's text, not leave the old one
    // standing.
    m.FormatOperandValue(noValue, Operand(kAnyOperandParamType, "AC1").param);
    EXPECT_TRUE(noValue.empty());
    Operand constant(7, "1234");
    ASSERT_TRUE(constant.param.IsConstant());
    // Nothing was written for this operand: the number comes from its own text, and its live text
    // stays empty.
    EXPECT_EQ(1234, m.GetOperandValue(constant.param));
    wxString text = "x";
    m.FormatOperandValue(text, constant.param);
    EXPECT_TRUE(text.empty());
}

TEST(ControlMemory, MarksOnlyWhatTheOperandsUseWithATimersValue) {
    // Whole areas are not marked: the monitor reads what the program uses and what windows show.
    CControlMemory empty(kCpu);
    empty.MarkUsedOperands({});
    const uint8_t* u = empty.GetUsageMap();
    EXPECT_EQ(empty.GetSize(), std::count(u, u + empty.GetSize(), 0));

    CControlMemory m(kCpu);
    // The unparsable last entry must be skipped without spoiling the marks of the others.
    m.MarkUsedOperands({"T5", "V2000.3", "VW1200", "not an operand"});
    const uint8_t* map = m.GetUsageMap();
    const int tw = GetOperandImageOffset(kCpu, OPK_TW, 5);
    EXPECT_EQ(0xFF, map[tw]);
    EXPECT_EQ(0xFF, map[tw + 1]);
    EXPECT_NE(0, map[GetOperandImageOffset(kCpu, OPK_T, 5)] & (1 << 5));
    if (GetOperandAreaSize(kCpu, OPK_VB) > 2001) {
        // OPK_V counts in bits: 2000 * 8 + 3 lies in byte 2000 at bit 3, and equality shows that
        // no neighbouring bit was marked.
        EXPECT_EQ(1 << 3, map[GetOperandImageOffset(kCpu, OPK_V, 2000 * 8 + 3)]);
        EXPECT_EQ(0xFF, map[GetOperandImageOffset(kCpu, OPK_VW, 1200) + 1]);
    }
}

TEST(ControlMemory, AreasLieApartInsideTheImageAndHoldEveryOperandKind) {
    for (int cpu = 0; cpu < GetCpuTypeCount(); ++cpu) {
        CControlMemory m(cpu);
        std::vector<MonitorRange> areas = m.GetAreas();
        ASSERT_EQ(15u, areas.size());
        // Once sorted by offset, comparing each area with its predecessor is enough to rule out
        // any overlap; areas may touch.
        std::sort(areas.begin(), areas.end(), [](const MonitorRange& a, const MonitorRange& b) { return a.offset < b.offset; });
        for (size_t i = 0; i < areas.size(); ++i) {
            EXPECT_GT(areas[i].count, 0);
            EXPECT_LE(areas[i].offset + areas[i].count, m.GetSize());
            if (i > 0) {
                EXPECT_LE(areas[i - 1].offset + areas[i - 1].count, areas[i].offset) << cpu << " " << i;
            }
        }
        auto inside = [&](int offset) {
            return std::any_of(areas.begin(), areas.end(),
                               [&](const MonitorRange& a) { return offset >= a.offset && offset < a.offset + a.count; });
        };
        for (int kind : {OPK_I, OPK_Q, OPK_M, OPK_SM, OPK_S, OPK_L, OPK_V, OPK_T, OPK_C, OPK_TW, OPK_CW, OPK_AIW,
                         OPK_AQW, OPK_HC, OPK_AC}) {
            const int last = GetOperandAreaSize(cpu, kind) - 1;
            EXPECT_TRUE(inside(GetOperandImageOffset(cpu, kind, 0))) << cpu << " " << kind;
            EXPECT_TRUE(inside(GetOperandImageOffset(cpu, kind, last))) << cpu << " " << kind;
        }
    }
}

TEST(ControlMemory, LoadsStoredValuesAndRefusesShortOrOversizeLengths) {
    const int mbSize = GetOperandAreaSize(kCpu, OPK_MB);
    // Two blocks, each a 32-bit length and its bytes. Length and byte count are separate arguments
    // so that a case can claim more than it holds.
    auto file = [](uint32_t mbLength, size_t mbBytes, uint32_t vbLength, size_t vbBytes) {
        CByteWriter w;
        w.U32LE(mbLength);
        w.Fill(0x5A, mbBytes);
        w.U32LE(vbLength);
        w.Fill(0xA5, vbBytes);
        return w.Take();
    };
    {
        CControlMemory m(kCpu);
        ByteVector bytes = file(4, 4, 3, 3);
        CByteReader in(bytes);
        EXPECT_TRUE(m.LoadFromFile(in));
        EXPECT_EQ(0x5A, m.GetStoredImage()[GetOperandAreaOffset(kCpu, OPK_MB) + 3]);
        EXPECT_EQ(0xA5, m.GetStoredImage()[GetOperandAreaOffset(kCpu, OPK_VB) + 2]);
    }
    struct Case {
        uint32_t mbLength;
        size_t mbBytes;
        // In the first case the length says 8, but only 3 bytes and the 4 of the next length
        // follow. In the second all bytes are there, so only the area's size can cause the
        // refusal.
        const char* why;
    } bad[] = {{8, 3, "MB cut short"}, {static_cast<uint32_t>(mbSize + 1), static_cast<size_t>(mbSize + 1), "MB too long"}};
    for (const Case& c : bad) {
        CControlMemory m(kCpu);
        ByteVector bytes = file(c.mbLength, c.mbBytes, 0, 0);
        CByteReader in(bytes);
        EXPECT_FALSE(m.LoadFromFile(in)) << c.why;
    }
    CControlMemory m(kCpu);
    ByteVector cut = {1, 0};
    CByteReader in(cut);
    EXPECT_FALSE(m.LoadFromFile(in));
}

TEST(ControlMemory, ReceivedBytesOutsideTheImageAreRefused) {
    CControlMemory m(kCpu);
    const uint8_t b[4] = {1, 2, 3, 4};
    std::lock_guard<std::mutex> lock(m.LiveLock());
    EXPECT_TRUE(m.WriteReceived(m.GetSize() - 4, b, 4));
    EXPECT_FALSE(m.WriteReceived(m.GetSize() - 3, b, 4));
    EXPECT_FALSE(m.WriteReceived(-1, b, 1));
    // The refused write at size - 3 would have put 3 in this byte; the 4 shows it did not get that
    // far.
    EXPECT_EQ(4, m.GetLiveImage()[m.GetSize() - 1]);
}
