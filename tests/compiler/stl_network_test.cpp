// Cutting a statement-list text into networks.
#include <gtest/gtest.h>

#include "compiler/stl_network.h"

namespace {

wxArrayString Lines(std::initializer_list<const char*> texts) {
    wxArrayString lines;
    for (const char* t : texts) lines.Add(wxString::FromUTF8(t));
    return lines;
}

std::vector<wxString> Texts(const StlNetwork& net) {
    std::vector<wxString> texts;
    for (const StlLine& line : net.lines) texts.push_back(line.text);
    return texts;
}

TEST(StlNetwork, TextWithoutKeywordIsOneNetwork) {
    std::vector<int> unmatched;
    // The blanks around LD I0.0 are cut off and the empty string yields no line, so four texts
    // give three lines. With no NETWORK line in front, the splitter makes up the title, mixed case
    // and two blanks included.
    const auto nets = SplitStlNetworks(Lines({"  LD I0.0 ", "", "AND I0.1", "OUT Q0.0"}), &unmatched);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0].title, "NetWork  1");
    EXPECT_EQ(Texts(nets[0]), (std::vector<wxString>{"LD I0.0", "AND I0.1", "OUT Q0.0"}));
    EXPECT_EQ(nets[0].lines[0].match.kind, 20);
    EXPECT_TRUE(unmatched.empty());
}

TEST(StlNetwork, NetworkLinesOpenNetworksAndUnknownLinesAreReported) {
    std::vector<int> unmatched;
    // FOO V1 is left out of its network and reported by its index in the input, 3 counted from 0.
    // NETWORKLINE starts with the same letters as NETWORK but stays an ordinary line and opens
    // nothing.
    const auto nets = SplitStlNetworks(
        Lines({"LD I0.0", "NETWORK 2 // pump", "LD I0.1", "FOO V1", "MPS", "NETWORKLINE",
               "OUT Q0.1", "NETWORK 3"}),
        &unmatched);
    ASSERT_EQ(nets.size(), 3u);
    EXPECT_EQ(nets[0].title, "NetWork  1");
    EXPECT_EQ(Texts(nets[0]), (std::vector<wxString>{"LD I0.0"}));
    EXPECT_EQ(nets[1].title, "NETWORK 2 // pump");
    EXPECT_EQ(Texts(nets[1]),
              (std::vector<wxString>{"LD I0.1", "MPS", "NETWORKLINE", "OUT Q0.1"}));
    EXPECT_EQ(nets[1].lines[1].match.kind, kStlKindPush);
    EXPECT_EQ(nets[2].title, "NETWORK 3");
    // A NETWORK line at the very end still opens a network, with no lines.
    EXPECT_TRUE(nets[2].lines.empty());
    EXPECT_EQ(unmatched, (std::vector<int>{3}));
}

}  // namespace
