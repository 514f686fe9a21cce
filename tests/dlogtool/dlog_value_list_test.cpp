/*
 * Checks how channel descriptors become a flat list of named values. The first test goes through a
 * whole file header, the second asks for single names, including the combinations of memory and
 * type that have none.
 */
#include "dlogtool/dlog_value_list.h"

#include "dlog_file_builder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

DlogFileHeader HeaderOf(const dlogtest::DlogBuilder& b) {
    DlogFileHeader h;
    std::vector<uint8_t> bytes = b.Header();
    // Copies no more than the header structure can hold, even if the builder makes a longer one.
    std::memcpy(h.Bytes(), bytes.data(), std::min(bytes.size(), kDlogMaxHeaderSize));
    return h;
}

TEST(DlogValueList, NamesEveryElementInRecordOrder) {
    dlogtest::DlogBuilder b;
    b.Add(kDlogMemVB, kDlogUint16, 100, 3).Add(kDlogMemIB, kDlogInt8, 5, 2).Add(kDlogMemMB, kDlogFloat, 8, 2);
    DlogValueList list = BuildDlogValueList(HeaderOf(b));
    struct Expect {
        const char* def;
        const char* name;
        int type;
    };
    // Three channels with 3, 2 and 2 elements give seven entries. Addresses move on by the size of
    // the type: 2 for VW, 1 for IB, 4 for MD.
    const Expect expected[] = {
        {"def0.0", "VW100", kDlogUint16}, {"def0.1", "VW102", kDlogUint16}, {"def0.2", "VW104", kDlogUint16},
        {"def1.0", "IB5", kDlogInt8},     {"def1.1", "IB6", kDlogInt8},     {"def2.0", "MD8", kDlogFloat},
        {"def2.1", "MD12", kDlogFloat},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].defName, expected[i].def);
        EXPECT_EQ(list[i].valueName, expected[i].name);
        EXPECT_EQ(list[i].dataType, expected[i].type);
    }
}

TEST(DlogValueList, ValueNameTable) {
    struct Case {
        int mem;
        int type;
        uint16_t start;
        int element;
        const char* name;
    };
    // Byte memories count in bytes, so element 2 of a 16-bit value at 2 is QW6 (2 + 2 x 2). Analog
    // words, timers, counters and constants count in elements: AIW4 plus 3 is AIW7. Where these
    // word memories are paired with a one-byte or four-byte type, the name is "err".
    const Case cases[] = {
        {kDlogMemIB, kDlogUint32, 0, 1, "ID4"},   {kDlogMemQB, kDlogInt16, 2, 2, "QW6"},
        {kDlogMemQB, kDlogUint8, 2, 2, "QB4"},    {kDlogMemMB, kDlogInt32, 0, 0, "MD0"},
        {kDlogMemAIW, kDlogInt16, 4, 3, "AIW7"},  {kDlogMemAQW, kDlogUint16, 0, 1, "AQW1"},
        {kDlogMemTIM, kDlogUint16, 10, 0, "TIM10"}, {kDlogMemCNT, kDlogInt16, 3, 1, "CNT4"},
        {kDlogMemAIW, kDlogUint8, 4, 0, "err"},   {kDlogMemTIM, kDlogFloat, 4, 0, "err"},
        {kDlogMemCNT, kDlogInt32, 4, 0, "err"},   {kDlogMemConst, kDlogUint16, 7, 2, "const9"},
        {9, kDlogUint16, 7, 2, "err"},
    };
    for (const Case& c : cases) {
        DlogChannelDescriptor d;
        d.memoryType = static_cast<uint8_t>(c.mem);
        d.dataType = static_cast<uint8_t>(c.type);
        d.start = c.start;
        // Larger than the element numbers in the table, so each one lies inside its channel.
        d.count = 10;
        EXPECT_EQ(DlogValueName(d, c.element), c.name) << c.mem << "/" << c.type;
    }
}

}  // namespace
