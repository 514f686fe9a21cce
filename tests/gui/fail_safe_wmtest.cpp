// A window test that goes wrong fails and goes on instead of hanging: a wxWidgets assertion is a
// failure of the test, not a box that waits for a click; a box that its answer leaves open, or
// that nobody answers, is ended with a failure; answers that give up together end each dialog
// once.
#include "support/answer_in_front.h"
#include "support/fail_safe.h"
#include "support/wait_until.h"
#include "support/window_manager.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>
#include <string>

namespace {

using FailSafe = rstest::MainWindowInFront<>;

constexpr std::chrono::milliseconds kShort{500};

// The failures recorded while the object lives, kept from the test's own result.
class CaughtFailures {
public:
    CaughtFailures()
        : reporter_(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results_) {}
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (int k = 0; k < results_.size(); ++k) messages.push_back(results_.GetTestPartResult(k).message());
        return messages;
    }

private:
    ::testing::TestPartResultArray results_;
    ::testing::ScopedFakeTestPartResultReporter reporter_;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(FailSafe, AWxAssertionFailsTheTestWithoutABox) {
    std::vector<std::string> caught;
    {
        CaughtFailures failures;
        wxDialog dialog(frame_, wxID_ANY, "Never modal");
        dialog.EndModal(wxID_OK);  // the toolkit asserts: the dialog is not modal
        caught = failures.Messages();
    }
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_TRUE(Contains(caught[0], "wxWidgets assertion")) << caught[0];
    EXPECT_TRUE(Contains(caught[0], "ShowModal")) << caught[0];
}

TEST_F(FailSafe, ABoxItsAnswerLeavesOpenIsEnded) {
    wxDialog dialog(frame_, wxID_ANY, "Ignores the answer", wxDefaultPosition, wxSize(300, 200));
    std::vector<std::string> caught;
    bool answered = true;
    int rc = 0;
    {
        CaughtFailures failures;
        // Answered without a key: nothing ends the dialog.
        rstest::AnswerInFront answer("the dialog", [&](wxDialog* d) { return d == &dialog; }, nullptr, 0, kShort);
        rc = dialog.ShowModal();
        answered = answer.Answered();
        caught = failures.Messages();
    }
    EXPECT_EQ(rc, wxID_CANCEL);
    EXPECT_FALSE(answered);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_TRUE(Contains(caught[0], "the dialog: still open")) << caught[0];
}

// Two answers give up on the same tick; the first ends the dialog, the second finds it ending and
// leaves it (ending it again asserted, and the assert box waited for a click).
TEST_F(FailSafe, AnswersThatGiveUpTogetherEndTheDialogOnce) {
    wxDialog dialog(frame_, wxID_ANY, "Asks instead", wxDefaultPosition, wxSize(300, 200));
    std::vector<std::string> caught;
    int rc = 0;
    {
        CaughtFailures failures;
        auto none = [](wxDialog*) { return false; };
        rstest::AnswerInFront first("the first box", none, nullptr, WXK_RETURN, kShort);
        rstest::AnswerInFront second("the second box", none, nullptr, WXK_RETURN, kShort);
        rc = dialog.ShowModal();
        caught = failures.Messages();
    }
    EXPECT_EQ(rc, wxID_CANCEL);
    ASSERT_EQ(caught.size(), 2u);
    for (const std::string& message : caught) EXPECT_TRUE(Contains(message, "not in front within")) << message;
}

TEST_F(FailSafe, ABoxNobodyAnswersIsEndedPastTheLimit) {
    wxDialog dialog(frame_, wxID_ANY, "Nobody answers", wxDefaultPosition, wxSize(300, 200));
    std::vector<std::string> caught;
    int rc = 0;
    {
        CaughtFailures failures;
        rstest::ModalWatchdog watchdog(kShort);
        rc = dialog.ShowModal();
        caught = failures.Messages();
    }
    EXPECT_EQ(rc, wxID_CANCEL);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_TRUE(Contains(caught[0], "\"Nobody answers\"")) << caught[0];
    EXPECT_TRUE(Contains(caught[0], "was still open")) << caught[0];
}

}  // namespace
