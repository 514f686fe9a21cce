// The save flow as each document of both programs goes through it: one table of cases (a file
// chosen or named by the added extension that exists, a file changed on disk since or only given
// another mode, owner or link, a file the place refuses offered Save As, a failed Save As followed
// by Save, plain success) run over the project, the device list, the configuration and the GPRS
// text, with the user's answers given by a fake prompt.
#include "base/save_flow.h"

#include "cfgtool/cfg_test_support.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/config_doc.h"
#include "ctrlconfig/io_device_doc.h"
#include "model/ladder_doc.h"
#include "model/model_test_host.h"
#include "support/fake_prompt.h"
#include "support/file_calls.h"
#include "support/test_support.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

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
    // Opens the file as the document's own (a document that keeps no file: false).
    virtual bool Open(const std::string& path) { return false; }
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
    bool Open(const std::string& path) override { return doc_.OnOpenDocument(wxString::FromUTF8(path)); }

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
    bool Open(const std::string& path) override {
        return doc_.OnOpenDocument(wxString::FromUTF8(path)) && doc_.GetFilename() == wxString::FromUTF8(path);
    }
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
    bool Open(const std::string& path) override {
        doc_ = std::make_unique<ConfigDoc>(wxString());
        return doc_->Open(wxString::FromUTF8(path));
    }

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
// "own" is the file the document was saved to (or opened from), "other" a file of another program.
enum class Start {
    kNothing,
    kOtherUnderTheExtension,  // other<ext> exists
    kOwnChangedSince,         // own<ext> was saved, then rewritten by another program
    kOwnRewrittenInPlace,     // own<ext> was saved, then rewritten in place, same size, times set back
    kOwnReadOnly,             // own<ext> was saved, then write-protected
    kOwnReadOnlyAndBack,      // own<ext> was saved, made read-only and writable again
    kOwnOpenedReadOnlyAndBack,  // own<ext> was saved and opened, then made read-only and writable again
    kOwnOwnerAndLinksTouched,   // own<ext> was saved; its mode and owner given again, a link made and removed
    kOtherReadOnly,           // own<ext> was saved; other<ext> exists, write-protected
};

// What the file system does during the steps.
enum class Fault {
    kNone,
    kDiskFull,  // every write past a few bytes fails, as on a full file system
    kNoModes,   // a file's mode cannot be set
};

// The prompts a step shows, as words: "chooser" (Save As), "replace" (a file chosen, or one the
// added extension names, exists), "changed" (changed on disk since), "read-only" (read-only,
// offers another name), "refused" (another reason of the place, offers another name), "+kept" (the
// offer says the document keeps its old file), "mode-not-kept" (saved without the old mode),
// "error".
struct Step {
    bool saveAs;
    std::vector<const char*> chosen;  // the chooser's answers; "*" stands for the extension, "#" for a
                                      // name as long as the folder takes, "#+" for one byte longer
    std::vector<Answer> answers;
    bool result;
    const char* prompts;
    const char* written;  // a file that must hold the document afterwards, or null
    const char* kept;     // a file that must be as it was before the step, or null
    // For a document that keeps its old name after a failed Save As, when that differs.
    const char* promptsKeepingName = nullptr;
    bool resultKeepingName = false;
    const char* writtenKeepingName = nullptr;
};

struct Case {
    const char* name;
    Start start;
    std::vector<Step> steps;
    Fault fault = Fault::kNone;
};

const Answer kYes = IUserPrompt::kYes, kNo = IUserPrompt::kNo;

const Case kCases[] = {
    {"success: Save As to a new name, then Save asks nothing",
     Start::kNothing,
     {{true, {"new*"}, {}, true, "chooser", "new*", nullptr}, {false, {}, {}, true, "", "new*", nullptr}}},
    {"a name as long as the folder takes saves, and saves again",
     Start::kNothing,
     {{true, {"#"}, {}, true, "chooser", "#", nullptr}, {false, {}, {}, true, "", "#", nullptr}}},
    {"a name longer than the folder takes offers another name",
     Start::kNothing,
     {{true, {"#+", "new*"}, {kYes}, true, "chooser refused chooser", "new*", nullptr}}},
    // The chooser asks nothing; the program's question has No as its default, and No goes back
    // to the chooser.
    {"Save As onto an existing file: No keeps it and goes back to the chooser",
     Start::kOtherUnderTheExtension,
     {{true, {"other*", "new*"}, {kNo}, true, "chooser replace chooser", "new*", "other*"}}},
    {"Save As onto an existing file: Yes replaces it",
     Start::kOtherUnderTheExtension,
     {{true, {"other*"}, {kYes}, true, "chooser replace", "other*", nullptr}}},
    {"added extension names an existing file: No keeps it",
     Start::kOtherUnderTheExtension,
     {{true, {"other"}, {kNo}, false, "chooser replace chooser", nullptr, "other*"}}},
    {"added extension names an existing file: Yes replaces it",
     Start::kOtherUnderTheExtension,
     {{true, {"other"}, {kYes}, true, "chooser replace", "other*", nullptr}}},
    {"the file was changed on disk since: No keeps it",
     Start::kOwnChangedSince,
     {{false, {}, {kNo}, false, "changed", nullptr, "own*"}}},
    {"the file was changed on disk since: Yes replaces it",
     Start::kOwnChangedSince,
     {{false, {}, {kYes}, true, "changed", "own*", nullptr}}},
    {"a rewrite in place of the same size with its times set back is a change",
     Start::kOwnRewrittenInPlace,
     {{false, {}, {kNo}, false, "changed", nullptr, "own*"}}},
    // Only a change of content is asked about.
    {"made read-only and writable again: Save asks nothing",
     Start::kOwnReadOnlyAndBack,
     {{false, {}, {}, true, "", "own*", nullptr}}},
    {"opened, made read-only and writable again: Save asks nothing",
     Start::kOwnOpenedReadOnlyAndBack,
     {{false, {}, {}, true, "", "own*", nullptr}}},
    {"mode and owner given again, a link made and removed: Save asks nothing",
     Start::kOwnOwnerAndLinksTouched,
     {{false, {}, {}, true, "", "own*", nullptr}}},
    {"a read-only file offers Save As: declined",
     Start::kOwnReadOnly,
     {{false, {}, {kNo}, false, "read-only", nullptr, "own*"}}},
    {"a read-only file offers Save As: saved under another name",
     Start::kOwnReadOnly,
     {{false, {"copy*"}, {kYes}, true, "read-only chooser", "copy*", "own*"}}},
    {"Save As onto a read-only file offers another name",
     Start::kOtherReadOnly,
     {{true, {"other*", "copy*"}, {kYes, kYes}, true, "chooser replace read-only chooser", "copy*", "other*",
       "chooser replace read-only+kept chooser", true}}},
    {"a full file system offers another name: declined",
     Start::kOwnReadOnlyAndBack,
     {{false, {}, {kNo}, false, "refused", nullptr, "own*"}},
     Fault::kDiskFull},
    {"a mode that cannot be kept is told",
     Start::kOwnReadOnlyAndBack,
     {{false, {}, {}, true, "mode-not-kept", "own*", nullptr}},
     Fault::kNoModes},
    // The document named after the refused file asks only what that file justifies, that it is
    // read-only, never that it changed on disk; the configuration keeps its old name, says so when
    // it offers another, and Save then writes its old file.
    {"after a declined Save As onto a read-only file, Save says only that the chosen file is read-only, "
     "or writes the file whose name was kept",
     Start::kOtherReadOnly,
     {{true, {"other*"}, {kYes, kNo}, false, "chooser replace read-only", nullptr, "other*",
       "chooser replace read-only+kept", false},
      {false, {}, {kNo}, false, "read-only", nullptr, "other*", "", true, "own*"}}},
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
        } else if (s.kind == "message" && s.text.Contains("could not keep its permissions")) {
            word = "mode-not-kept";
        } else if (s.kind == "yesno") {
            if (s.text.Contains("already exists")) word = "replace";
            if (s.text.Contains("changed on disk")) word = "changed";
            if (s.text.Contains("read-only")) word = "read-only";
            if (s.text.Contains("Could not open this file for saving.") || s.text.Contains("Could not write this file.") ||
                s.text.Contains("Could not replace this file.") || s.text.Contains("Cannot write"))
                word = "refused";
            const bool offer = word == "read-only" || word == "refused";
            if (offer && s.text.Contains("Save writes that file")) word += "+kept";
            // The questions that replace a file have No as their default, so Enter keeps the file;
            // the offer of another name does not.
            if (offer == s.noDefault) word += "(default " + std::string(s.noDefault ? "No)" : "Yes)");
        }
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

std::vector<uint8_t> Bytes(const std::string& path) { return rstest::ReadBytes(path); }

// Until the file system's clock has passed the file's change time, so that a change made now
// moves it on.
::testing::AssertionResult ClockPasses(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ::testing::AssertionFailure() << "no file " << path;
    return rstest::WaitUntil(
        [&] {
            struct timespec now {};
            clock_gettime(CLOCK_REALTIME_COARSE, &now);
            return now.tv_sec > st.st_ctim.tv_sec ||
                   (now.tv_sec == st.st_ctim.tv_sec && now.tv_nsec > st.st_ctim.tv_nsec);
        },
        "the clock passes the file's change time");
}

// Another program rewrites the file in place: one byte differs, the size stays and the
// modification time is set back.
void RewriteInPlace(const std::string& path) {
    std::vector<uint8_t> bytes = Bytes(path);
    ASSERT_FALSE(bytes.empty());
    bytes[bytes.size() / 2] ^= 0x5A;
    struct stat st {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd, bytes.data(), bytes.size(), 0));
    ASSERT_EQ(0, close(fd));
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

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
                // Names as long as the folder takes, and one byte longer.
                if (std::string(name) == "#" || std::string(name) == "#+")
                    path = dir.File(std::string(255 - doc->Ext().size() + (name[1] == '+'), 'n') + doc->Ext());
                return path;
            };
            if (c.start != Start::kNothing && c.start != Start::kOtherUnderTheExtension) {
                doc->Edit();
                prompt.paths = {file("own*")};
                ASSERT_TRUE(doc->SaveAs());
            }
            if (c.start != Start::kNothing && c.start != Start::kOtherUnderTheExtension &&
                c.start != Start::kOtherReadOnly && c.start != Start::kOwnChangedSince) {
                ASSERT_TRUE(ClockPasses(file("own*")));
            }
            const std::string own = file("own*");
            switch (c.start) {
            case Start::kOtherUnderTheExtension: ASSERT_TRUE(rstest::WriteBytes(file("other*"), foreign)); break;
            case Start::kOwnChangedSince: ASSERT_TRUE(WriteFileAtomic(own, foreign)); break;
            case Start::kOwnRewrittenInPlace: RewriteInPlace(own); break;
            case Start::kOwnReadOnly: ASSERT_EQ(0, chmod(own.c_str(), 0444)); break;
            case Start::kOwnOpenedReadOnlyAndBack:
                // Opening is the document's own business; a document that keeps no file opens none.
                if (doc->KeepsFile()) {
                    prompt.shown.clear();
                    ASSERT_TRUE(doc->Open(own)) << prompt.Transcript();
                    ASSERT_TRUE(ClockPasses(own));
                }
                [[fallthrough]];
            case Start::kOwnReadOnlyAndBack:
                ASSERT_EQ(0, chmod(own.c_str(), 0444));
                ASSERT_EQ(0, chmod(own.c_str(), 0644));
                break;
            case Start::kOwnOwnerAndLinksTouched:
                ASSERT_EQ(0, chmod(own.c_str(), 0644));
                ASSERT_EQ(0, chown(own.c_str(), geteuid(), getegid()));
                ASSERT_EQ(0, link(own.c_str(), file("second-name").c_str()));
                ASSERT_EQ(0, unlink(file("second-name").c_str()));
                break;
            case Start::kOtherReadOnly:
                ASSERT_TRUE(rstest::WriteBytes(file("other*"), foreign));
                ASSERT_EQ(0, chmod(file("other*").c_str(), 0444));
                break;
            case Start::kNothing: break;
            }
            rstest::FileCallWatch watch;
            std::unique_ptr<rstest::ScopedFileSizeLimit> full;
            if (c.fault == Fault::kDiskFull) full = std::make_unique<rstest::ScopedFileSizeLimit>(16);
            if (c.fault == Fault::kNoModes) watch.failFchmod = EPERM;
            for (size_t n = 0; n < c.steps.size(); ++n) {
                const Step& step = c.steps[n];
                SCOPED_TRACE("step " + std::to_string(n + 1));
                // A document saved only under a chosen name has no Save.
                if (!step.saveAs && !doc->KeepsFile()) continue;
                const bool keptName = step.promptsKeepingName && !doc->TakesChosenName();
                const char* written = keptName && step.writtenKeepingName ? step.writtenKeepingName : step.written;
                const std::vector<uint8_t> before = step.kept ? Bytes(file(step.kept)) : std::vector<uint8_t>();
                const std::vector<uint8_t> old = written ? Bytes(file(written)) : std::vector<uint8_t>();
                prompt.shown.clear();
                prompt.paths.clear();
                for (const char* chosen : step.chosen) prompt.paths.push_back(file(chosen));
                prompt.answers.assign(step.answers.begin(), step.answers.end());
                doc->Edit();
                const bool result = step.saveAs ? doc->SaveAs() : doc->Save();
                EXPECT_EQ(keptName ? step.resultKeepingName : step.result, result);
                EXPECT_EQ(keptName ? step.promptsKeepingName : step.prompts, Words(prompt)) << prompt.Transcript();
                // A full disk refuses the write, not the opening, and the message names the file.
                if (c.fault == Fault::kDiskFull) {
                    for (const auto& s : prompt.shown) {
                        if (s.kind == "yesno") {
                            EXPECT_TRUE(s.text.StartsWith("Could not write this file.\n" + own + ": ")) << s.text;
                        }
                    }
                }
                // Every answer was asked for (a document that kept its name may be asked less).
                if (!keptName) EXPECT_TRUE(prompt.answers.empty()) << "answers left: " << prompt.answers.size();
                if (step.kept) {
                    EXPECT_EQ(before, Bytes(file(step.kept)));
                }
                if (written) {
                    const std::vector<uint8_t> now = Bytes(file(written));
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
