// A recording IConfigToolView for the main window's commands without a window.
#pragma once

#include "cfgtool/config_tool_controller.h"

#include <utility>
#include <vector>

namespace cfgtest {

// Answers the controller from plain public fields and records what it is told to show, so a test
// can set the user's side beforehand and read the outcome afterwards. The pages flag links several
// calls: showing the book sets it, clearing resets it, and the page queries report it. Posted
// commands are only stored, so a test that wants their effect must run them itself.
class RecordingView : public IConfigToolView {
public:
    bool HasPages() const override { return pages; }
    void ShowPageBook() override {
        pages = true;
        ++builds;
    }
    void ClearPageBook() override { pages = false; }
    void SetTitleText(const wxString& t) override { title = t; }
    void SetLogText(const wxString& t) override { logText = t; }
    wxString ChooseMachineType() override { return machine; }
    void ShowCommSettings() override { ++commDialogs; }
    // The first counter returns to 0 when begin and end calls balance; the second only grows and
    // shows that a busy state occurred.
    void BeginBusy(const wxString&) override {
        ++busy;
        ++busyShown;
    }
    void EndBusy() override { --busy; }
    void PostCommand(int id, int value) override { posted.emplace_back(id, value); }
    void PostCommandLater(int id, int value, int ms) override { postedLater.push_back({id, value, ms}); }
    // The value is written even without pages, so only the result tells whether it counts.
    bool GetCurrentPageValue(uint32_t* value) const override {
        *value = pageValue;
        return pages;
    }
    void ReloadCurrentPage() override { ++reloads; }
    // Counts just the calls that were refused.
    bool RefuseToLeaveEditedPage() override {
        refusals += editedPage ? 1 : 0;
        return editedPage;
    }
    void SetStatusDoc(const wxString& t) override { statusDoc = t; }
    void SetStatusCpu(const wxString& t) override { statusCpu = t; }
    void SetStatusDeviceId(const wxString& t) override { statusId = t; }
    void SetStatusState(const wxString& t) override { statusState = t; }
    void SetStatusOnline(bool on) override { statusOnline = on; }
    void SetLinkToolTip(const wxString& t) override { toolTip = t; }

    bool pages = false;
    int builds = 0;
    wxString title, logText, machine, statusDoc, statusCpu, statusId, statusState, toolTip;
    bool statusOnline = false;
    int commDialogs = 0, busy = 0, busyShown = 0, reloads = 0, refusals = 0;
    bool editedPage = false;
    uint32_t pageValue = 0x10200;
    std::vector<std::pair<int, int>> posted;
    struct Later {
        int id, value, ms;
    };
    std::vector<Later> postedLater;
};

}  // namespace cfgtest
