#include "base/busy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RecordingBusy : public IBusyIndicator {
public:
    void BeginBusy(const wxString& text) override { calls.push_back("begin " + std::string(text.utf8_str())); }
    void EndBusy() override { calls.push_back("end"); }
    std::vector<std::string> calls;
};

TEST(BusyScope, NestedScopesBeginWithTheirTextsAndEndInReverse) {
    RecordingBusy busy;
    {
        CBusyScope outer(&busy);
        CBusyScope inner(&busy, "Connecting");
    }
    EXPECT_EQ(busy.calls, (std::vector<std::string>{"begin ", "begin Connecting", "end", "end"}));
}

// A step run without a window (null indicator) inside one that has a window adds no busy calls.
TEST(BusyScope, WithoutAnIndicatorAddsNoCalls) {
    RecordingBusy busy;
    {
        CBusyScope outer(&busy, "Reading");
        CBusyScope none(nullptr, "ignored");
    }
    EXPECT_EQ(busy.calls, (std::vector<std::string>{"begin Reading", "end"}));
}

}  // namespace
