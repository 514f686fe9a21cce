// The save flow as each document of both programs goes through it: one table of cases (a file the
// added extension names, a file changed on disk since, a read-only file offered Save As, a failed
// Save As followed by Save, plain success) run over the project, the device list, the
// configuration and the GPRS text, with the user's answers given by a fake prompt.
#include "base/save_flow.h"

#include "cfgtool/cfg_test_support.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/config_doc.h"
#include "ctrlconfig/io_device_doc.h"
#include "model/ladder_doc.h"
#include "model/model_test_host.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Answer = IUserPrompt::Answer;

// One document as the user edits and saves it.
class Saved {
public:
    virtual ~Saved() = default;
    virtual const char* Kind() const = 0;
    // The extension the document gives a name typed without one.
    virtual std::string Ext() const = 0;
    // False for a document saved only under a chosen name (no Save).
    virtual bool KeepsFile() const { return true; }
    // After a failed Save As the document keeps the name chosen (else its old one).
    virtual bool TakesChosenName() const { return true; }
    virtual void Edit() = 0;
    virtual bool Save() = 0;
    virtual bool SaveAs() = 0;
};

class Project : public Saved {
public:
    Project() : scope_(host_.Services()) {
        host_.document = &doc_;
        doc_.Subscribe(&host_);
        doc_.OnNewDocument();
        doc_.GetSymbolTabMrg()->Reset();
        doc_.ResetOnlineData();
    }
    const char* Kind() const override { return "project"; }
    std::string Ext() const override { return ".rgx"; }
    void Edit() override { doc_.SetAuthor(wxString::Format("edit %d", ++edits_)); }
    bool Save() override { return doc_.Save(); }
    bool SaveAs() override { return doc_.SaveAs(); }

private:
    rstest::RecordingHost host_;
    CScopedModelServices scope_;
    CLadderDoc doc_;
    int edits_ = 0;
};

class DeviceList : public Saved, ctrlconfig::IDeviceDocView {
public:
    DeviceList() : doc_(this) { doc_.OnNewDocument(); }
    const char* Kind() const override { return "device list"; }
    std::string Ext() const override { return ".txt"; }
    void Edit() override {
        auto device = std::make_unique<ctrlconfig::CIODevice>();
        device->SetController(static_cast<int>(doc_.GetDevices().size()) + 1);
        doc_.GetDevices().push_back(std::move(device));
        doc_.Modify(true);
    }
    bool Save() override { return doc_.Save(); }
    bool SaveAs() override { return doc_.SaveAs(); }
    void SetTitle(const wxString&) override {}
    void UpdateView(int) override {}

private:
    ctrlconfig::CIODeviceDoc doc_;
};

class Configuration : public Saved {
public:
    Configuration() {
        box_.InstallShipped();
        doc_ = std::make_unique<ConfigDoc>("Tavik52");
        EXPECT_TRUE(doc_->New());
    }
    const char* Kind() const override { return "configuration"; }
    std::string Ext() const override { return ".cfg"; }
    bool TakesChosenName() const override { return false; }
    void Edit() override {
        ++GetConfigImage().Data()[100];
        doc_->SetModified(true);
    }
    bool Save() override { return doc_->Save(); }
    bool SaveAs() override { return doc_->SaveAs(); }

private:
    cfgtest::MachineSandbox box_;
    std::unique_ptr<ConfigDoc> doc_;
};

class GprsText : public Saved {
public:
    const char* Kind() const override { return "GPRS text"; }
    std::string Ext() const override { return ".ctxt"; }
    bool KeepsFile() const override { return false; }
    void Edit() override { text_ = wxString::Format("<### x\nAPN=%d\n###>", ++edits_); }
    bool Save() override { return SaveAs(); }
    bool SaveAs() override { return !SaveGprsTextAs(text_).empty(); }

private:
    wxString text_;
    int edits_ = 0;
};

// What is on disk before the case's steps. Files are named without their extension here:
// "own" is the file the document was saved to, "other" a file of another program.
enum class Start {
    kNothing,
    kOtherUnderTheExtension,  // other<ext> exists
    kOwnChangedSince,         // own<ext> was saved, then rewritten by another program
    kOwnReadOnly,             // own<ext> was saved, then write-protected
    kOtherReadOnly,           // own<ext> was saved; other<ext> exists, write-protected
};

// The prompts a step shows, as words: "chooser" (Save As), "replace" (a file the added extension
// names), "changed" (changed on disk since), "read-only" (offers another name), "error".
struct Step {
    bool saveAs;
    std::vector<const char*> chosen;  // the chooser's answers; "*" stands for the extension
    std::vector<Answer> answers;
    bool result;
    const char* prompts;
    const char* written;  // a file that must hold the document afterwards, or null
    const char* kept;     // a file that must be as it was before the step, or null
    // For a document that keeps its old name after a failed Save As, when that differs.
    const char* promptsKeepingName = nullptr;
    bool resultKeepingName = false;
};

struct Case {
    const char* name;
    Start start;
    std::vector<Step> steps;
};

const Answer kYes = IUserPrompt::kYes, kNo = IUserPrompt::kNo;

const Case kCases[] = {
    {"success: Save As to a new name, then Save asks nothing",
     Start::kNothing,
     {{true, {"new*"}, {}, true, "chooser", "new*", nullptr}, {false, {}, {}, true, "", "new*", nullptr}}},
    {"added extension names an existing file: No keeps it",
     Start::kOtherUnderTheExtension,
     {{true, {"other"}, {kNo}, false, "chooser replace", nullptr, "other*"}}},
    {"added extension names an existing file: Yes replaces it",
     Start::kOtherUnderTheExtension,
     {{true, {"other"}, {kYes}, true, "chooser replace", "other*", nullptr}}},
    {"the file was changed on disk since: No keeps it",
     Start::kOwnChangedSince,
     {{false, {}, {kNo}, false, "changed", nullptr, "own*"}}},
    {"the file was changed on disk since: Yes replaces it",
     Start::kOwnChangedSince,
     {{false, {}, {kYes}, true, "changed", "own*", nullptr}}},
    {"a read-only file offers Save As: declined",
     Start::kOwnReadOnly,
     {{false, {}, {kNo}, false, "read-only", nullptr, "own*"}}},
    {"a read-only file offers Save As: saved under another name",
     Start::kOwnReadOnly,
     {{false, {"copy*"}, {kYes}, true, "read-only chooser", "copy*", "own*"}}},
    {"Save As onto a read-only file offers another name",
     Start::kOtherReadOnly,
     {{true, {"other*", "copy*"}, {kYes}, true, "chooser read-only chooser", "copy*", "other*"}}},
    // Nothing changed a file on disk since this document wrote one. The document named after the
    // refused file asks only what that file justifies, that it is read-only; the configuration,
    // which keeps its old name, saves its own file without a question.
    {"failed Save As, then Save asks nothing false",
     Start::kOtherReadOnly,
     {{true, {"other*"}, {kNo}, false, "chooser read-only", nullptr, "other*"},
      {false, {}, {kNo}, false, "read-only", nullptr, "other*", "", true}}},
};

std::unique_ptr<Saved> Make(int kind) {
    switch (kind) {
    case 0: return std::make_unique<Project>();
    case 1: return std::make_unique<DeviceList>();
    case 2: return std::make_unique<Configuration>();
    default: return std::make_unique<GprsText>();
    }
}

// The prompts shown, as the words of Step::prompts; a question with the wrong default button says so.
std::string Words(const rstest::FakePrompt& prompt) {
    std::string words;
    for (const auto& s : prompt.shown) {
        std::string word = "other:" + s.kind;
        if (s.kind == "save") {
            word = "chooser";
        } else if (s.kind == "error") {
            word = "error";
        } else if (s.kind == "yesno") {
            if (s.text.Contains("already exists")) word = "replace";
            if (s.text.Contains("changed on disk")) word = "changed";
            if (s.text.Contains("read-only")) word = "read-only";
            // The questions that replace a file have No as their default, so Enter keeps the file;
            // the offer of another name does not.
            if ((word == "read-only") == s.noDefault) word += "(default " + std::string(s.noDefault ? "No)" : "Yes)");
        }
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

std::vector<uint8_t> Bytes(const std::string& path) { return rstest::ReadBytes(path); }

TEST(SaveFlow, EveryDocumentAsksWhatTheFileOnDiskJustifiesAndNothingElse) {
    const std::vector<uint8_t> foreign = {'f', 'o', 'r', 'e', 'i', 'g', 'n'};
    for (int kind = 0; kind < 4; ++kind) {
        for (const Case& c : kCases) {
            rstest::TempDir dir;
            std::unique_ptr<Saved> doc = Make(kind);
            rstest::FakePrompt prompt;
            rstest::ScopedPrompt scope(&prompt);
            SCOPED_TRACE(std::string(doc->Kind()) + ": " + c.name);
            const auto file = [&](const char* name) {
                std::string path = dir.File(name);
                if (!path.empty() && path.back() == '*') path = path.substr(0, path.size() - 1) + doc->Ext();
                return path;
            };
            if (c.start != Start::kNothing && c.start != Start::kOtherUnderTheExtension) {
                doc->Edit();
                prompt.paths = {file("own*")};
                ASSERT_TRUE(doc->SaveAs());
            }
            switch (c.start) {
            case Start::kOtherUnderTheExtension: ASSERT_TRUE(rstest::WriteBytes(file("other*"), foreign)); break;
            case Start::kOwnChangedSince: ASSERT_TRUE(WriteFileAtomic(file("own*"), foreign)); break;
            case Start::kOwnReadOnly: ASSERT_EQ(0, chmod(file("own*").c_str(), 0444)); break;
            case Start::kOtherReadOnly:
                ASSERT_TRUE(rstest::WriteBytes(file("other*"), foreign));
                ASSERT_EQ(0, chmod(file("other*").c_str(), 0444));
                break;
            case Start::kNothing: break;
            }
            for (size_t n = 0; n < c.steps.size(); ++n) {
                const Step& step = c.steps[n];
                SCOPED_TRACE("step " + std::to_string(n + 1));
                // A document saved only under a chosen name has no Save.
                if (!step.saveAs && !doc->KeepsFile()) continue;
                const std::vector<uint8_t> before = step.kept ? Bytes(file(step.kept)) : std::vector<uint8_t>();
                const std::vector<uint8_t> old = step.written ? Bytes(file(step.written)) : std::vector<uint8_t>();
                prompt.shown.clear();
                prompt.paths.clear();
                for (const char* chosen : step.chosen) prompt.paths.push_back(file(chosen));
                prompt.answers.assign(step.answers.begin(), step.answers.end());
                doc->Edit();
                const bool keptName = step.promptsKeepingName && !doc->TakesChosenName();
                const bool result = step.saveAs ? doc->SaveAs() : doc->Save();
                EXPECT_EQ(keptName ? step.resultKeepingName : step.result, result);
                EXPECT_EQ(keptName ? step.promptsKeepingName : step.prompts, Words(prompt));
                if (step.kept) {
                    EXPECT_EQ(before, Bytes(file(step.kept)));
                }
                if (step.written) {
                    const std::vector<uint8_t> now = Bytes(file(step.written));
                    EXPECT_FALSE(now.empty());
                    EXPECT_NE(old, now);
                }
            }
            chmod(file("own*").c_str(), 0644);
            chmod(file("other*").c_str(), 0644);
        }
    }
}

}  // namespace
