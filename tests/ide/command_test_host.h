// The main window as the project and controller commands see it, for tests: it owns the project,
// records status texts, messages, warnings, posted commands and dialogs, and answers the dialogs
// from queues. With the link test host it runs the commands against the simulated controller.
#pragma once

#include "ide/commands/command_host.h"
#include "model/ladder_doc.h"
#include "model/ladder_src_mrg.h"

#include <algorithm>
#include <deque>
#include <string>
#include <memory>
#include <vector>

// Lets command code run without a window or a user: setters store into public fields, actions are
// counted or appended to lists, and questions are answered from fields the test fills beforehand.
// A test sets the answers, runs a command, then reads what was recorded. Records pile up across
// commands, apart from compileLines, which ClearCompilePage empties, so a test about one command
// clears the rest first. Nothing here locks, so access from several threads must be ordered by the
// caller.
class CTestCommandHost : public ICommandHost {
public:
    CLadderDoc* GetDocument() override { return doc.get(); }
    // Returns the existing document unchanged if there is one; a caller that wants a fresh one
    // must call DeleteDocument first. The host owns it, so the reference ends with that call.
    CLadderDoc& CreateDocument() override {
        if (!doc) doc.reset(new CLadderDoc);
        return *doc;
    }
    void DeleteDocument() override { doc.reset(); }
    int GetCpuType() const override { return cpuType; }
    void SetControllerType(int type) override { cpuType = type; }
    void SetTitle(const wxString& name) override { title = name; }
    CLadderSrcMrg& GetSourceManager() override { return source; }
    // Hands out the host's own array, which commands may read only while the host lives. The size
    // comes from workSize, which a test may lower but must keep within the 600 bytes.
    const uint8_t* GetWorkBuffer(size_t* size) override {
        *size = workSize;
        return workBuffer;
    }
    bool IsDebugging() const override { return debugging; }
    void SetDebugging(bool on) override { debugging = on; }
    bool IsOnline() const override { return online; }
    void SetOnline(bool on) override { online = on; }
    void SetDrawKitMonitoring(bool on) override { drawKitMonitoring = on; }
    void SetStateText(const wxString& text) override { stateText = text; }
    void SetLinkMessage(const wxString& text) override { linkMessage = text; }
    void SetLinkIndicator(bool up) override { linkIndicator = up; }
    void SetLinkToolTip(const wxString& text) override { linkToolTip = text; }
    void OutputMessage(const wxString& text) override { messages.push_back(text); }
    void OutputCompileMessage(const wxString& text) override { compileLines.push_back(text); }
    // The counter keeps a trace of the clearing, which the emptied list alone could not show.
    void ClearCompilePage() override { compileLines.clear(); ++compileClears; }
    void ReportWarning(const wxString& text) override { warnings.push_back(text); }
    void ReportError(const wxString& text) override { errors.push_back(text); }
    void PostCommand(int id) override { posted.push_back(id); }
    void PostCommandLater(int id, int value, int ms) override { postedLater.push_back({id, value, ms}); }
    void ShowWelcome() override { ++welcomeShows; }
    void ShowDiagnosticViews() override { ++diagnosticViews; }
    void CloseWelcome() override { ++welcomeCloses; }
    void ClearProjectStatus() override { ++statusClears; }
    void StopMonitorThread() override { ++monitorStops; }
    void RebuildTrees() override { ++treeRebuilds; }
    // The comma operator counts the attempt first and then returns monitorThreadStarts, so a
    // refused start is counted too.
    bool StartMonitorThread() override { return ++monitorStarts, monitorThreadStarts; }
    wxString GetRecentProject(size_t index) const override {
        return index < recent.size() ? recent[index] : wxString();
    }
    // Keeps the newest path first and without duplicates: with A, B, C in the list, adding C drops
    // the old entry and gives C, A, B. The list has no length limit.
    void AddRecentProject(const wxString& path) override {
        recent.erase(std::remove(recent.begin(), recent.end(), path), recent.end());
        recent.insert(recent.begin(), path);
    }
    void RemoveRecentProject(size_t index) override {
        if (index < recent.size()) recent.erase(recent.begin() + index);
    }
    // The dialog is recorded before the answer is chosen, so a cancelled one shows up in dialogs
    // as well. On Cancel the caller's value is left untouched; the other dialogs with an OK flag
    // work the same way.
    bool AskNewProjectType(int* type) override {
        dialogs.push_back("new");
        if (!newProjectOk) return false;
        *type = newProjectType;
        return true;
    }
    // Each prompt uses up one queued answer, so a command that asks twice needs two entries. An
    // empty queue means Cancel and leaves the answer alone, whereas a queued pair with false also
    // cancels but still writes its text.
    bool AskPassword(const wxString& message, const wxString&, wxString* answer) override {
        dialogs.push_back("password");
        passwordMessages.push_back(message);
        if (passwords.empty()) return false;
        const bool ok = passwords.front().first;
        *answer = passwords.front().second;
        // Must come after both halves of the pair are read, since it destroys the entry.
        passwords.pop_front();
        return ok;
    }
    // There is no separate Cancel flag: the command gets downloadObjects as it stands. The forced
    // form is told apart only by the name recorded in dialogs.
    int ChooseDownloadObjects(bool forced) override {
        dialogs.push_back(forced ? "objects-forced" : "objects");
        return downloadObjects;
    }
    bool EditProjectPassword(wxString* password) override {
        dialogs.push_back("project-password");
        if (!projectPasswordOk) return false;
        *password = projectPassword;
        return true;
    }
    bool EditProperties(ProjectProperties* p) override {
        dialogs.push_back("properties");
        // Copied before the answer overwrites it, so a test can see what the command offered, even
        // after Cancel. On OK the whole record is replaced by newProperties, not merged with it.
        shownProperties = *p;
        if (!propertiesOk) return false;
        *p = newProperties;
        return true;
    }
    // The current type is ignored, so typeChoice must be set to the type the test wants chosen.
    bool ChooseControllerType(int current, int* chosen) override {
        dialogs.push_back("type");
        if (!typeOk) return false;
        *chosen = typeChoice;
        return true;
    }
    // Unlike the other dialogs, this one leaves no entry in dialogs.
    wxString ChooseFolder(const wxString&) override { return folder; }

    std::unique_ptr<CLadderDoc> doc;
    CLadderSrcMrg source;
    uint8_t workBuffer[600] = {};
    size_t workSize = 600;
    int cpuType = 0;
    wxString title;
    bool debugging = false;
    bool online = false;
    bool drawKitMonitoring = false;
    wxString stateText, linkMessage, linkToolTip;
    bool linkIndicator = false;
    std::vector<wxString> messages, compileLines, warnings, errors, passwordMessages;
    std::vector<std::string> dialogs;
    std::vector<int> posted;
    struct Later {
        int id, value, ms;
    };
    std::vector<Later> postedLater;
    std::vector<wxString> recent;
    int compileClears = 0, welcomeCloses = 0, welcomeShows = 0, statusClears = 0, treeRebuilds = 0;
    int monitorStarts = 0, monitorStops = 0, diagnosticViews = 0;
    // Set to false to make StartMonitorThread report failure.
    bool monitorThreadStarts = true;
    bool newProjectOk = true;
    int newProjectType = 3;
    std::deque<std::pair<bool, wxString>> passwords;  // {OK, text}; Cancel when empty
    int downloadObjects = 7;
    bool projectPasswordOk = true;
    wxString projectPassword;
    bool propertiesOk = true;
    ProjectProperties shownProperties, newProperties;
    bool typeOk = true;
    int typeChoice = 0;
    wxString folder;
};
