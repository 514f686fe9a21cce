/*
 * Runs ChooseFileToSaveAsking against a scripted prompt. Each case queues the paths to choose and
 * the answers to give, then compares the path returned and the order of the prompts shown. A fresh
 * prompt for each case keeps leftovers from reaching the next one.
 */
#include "base/user_prompt.h"

#include <gtest/gtest.h>

#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <string>

namespace {
// Adds the extension only where it is missing, so "there" becomes "there.txt" and "there.txt"
// stays as it is.
wxString WithTxt(const wxString& chosen) { return chosen.EndsWith(".txt") ? chosen : chosen + ".txt"; }
}  // namespace

// A save chooser asks nothing of a file that is there; the program asks, with No as the default,
// about the file it writes (the name chosen, or the one its extension makes), and No goes back to
// the chooser.
TEST(UserPrompt, ASaveChooserAsksTheProgramsQuestionBeforeAFileIsReplaced) {
    rstest::TempDir dir;
    // Only this file exists on disk; the other two paths are just names.
    ASSERT_TRUE(rstest::WriteBytes(dir.File("there.txt"), {'x'}));
    const wxString there = wxString::FromUTF8(dir.File("there.txt"));
    const wxString fresh = wxString::FromUTF8(dir.File("fresh.txt"));
    const wxString bare = wxString::FromUTF8(dir.File("there"));
    using Answer = IUserPrompt::Answer;
    const struct {
        const char* name;
        // When the paths run out, the next chooser counts as cancelled: one path and a No give two
        // choosers and an empty result.
        std::vector<wxString> chosen;
        std::vector<Answer> answers;
        bool addExtension;
        wxString result;
        const char* shown;
    } cases[] = {
        {"a new file", {fresh}, {}, false, fresh, "save"},
        {"a file there: Yes", {there}, {IUserPrompt::kYes}, false, there, "save replace"},
        {"a file there: No, then a new one", {there, fresh}, {IUserPrompt::kNo}, false, fresh, "save replace save"},
        {"a file there: No, then cancel", {there}, {IUserPrompt::kNo}, false, wxString(), "save replace save"},
        {"the file the extension makes is there", {bare}, {IUserPrompt::kYes}, true, there, "save replace"},
        {"cancelled", {}, {}, false, wxString(), "save"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rstest::FakePrompt prompt;
        rstest::ScopedPrompt scope(&prompt);
        prompt.paths.assign(c.chosen.begin(), c.chosen.end());
        prompt.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(c.result, ChooseFileToSaveAsking("Save as", dir.path(), "Untitled", "*.txt",
                                                   "A file named %s already exists.\nReplace it?", "Warning",
                                                   c.addExtension ? WithTxt : nullptr));
        std::string shown;
        for (const auto& s : prompt.shown) {
            std::string word = s.kind;
            // The question must name the full path of there.txt, so asking about the bare name
            // typed in the extension case would not count as "replace".
            if (s.kind == "yesno") word = s.noDefault && s.text.Contains(there) ? "replace" : "yesno(default Yes)";
            shown += (shown.empty() ? "" : " ") + word;
        }
        EXPECT_EQ(c.shown, shown);
        // An answer left over would mean an expected question was never asked.
        EXPECT_TRUE(prompt.answers.empty());
    }
}
