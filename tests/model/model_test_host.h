// A model host for the tests of the project model: records the calls the document and the
// blocks make into the main window.
#pragma once

#include "model/host.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <string>
#include <vector>

namespace rstest {

class RecordingHost : public IModelHost {
public:
    int GetCpuType() const override { return cpuType; }
    CLadderDoc* GetDocument() const override { return document; }
    void CloseChildFrame(const wxString& name) override { Log("close " + name); }
    void SetFrameTitle(const wxString& title) override { this->title = title; }
    void SetControllerType(int type) override { Log("type " + std::to_string(type)); }
    void AddRecentProject(const wxString& path) override { recent.push_back(path); }
    void RunNewProjectCommand() override { Log("new project"); }
    void NotifyIOConfigView(int code) override { Log("io " + std::to_string(code)); }
    void ResetOnlineData(int type) override { Log("online " + std::to_string(type)); }
    void SetMemoryImageCpuType(int type) override { Log("image " + std::to_string(type)); }
    void InvalidateCrossReference() override { ++crossInvalidated; }
    void NotifyLadderWorkWindow(int code) override { Log("ld " + std::to_string(code)); }

    void Log(const wxString& text) { calls.push_back(std::string(text.utf8_str())); }
    bool Called(const std::string& text) const {
        for (const std::string& c : calls)
            if (c == text) return true;
        return false;
    }

    int cpuType = 3;
    CLadderDoc* document = nullptr;
    wxString title;
    std::vector<wxString> recent;
    std::vector<std::string> calls;
    int crossInvalidated = 0;
};

// Marks a network with an operand on its first cell (a contact), so tests can tell networks apart.
inline void Tag(CRung* r, const wxString& text) {
    CElement* e = r->GetElementAt(0, 0);
    e->SetKind(20);
    e->ResetParams();
    e->SetParamText(0, text);
}

inline wxString TagOf(CRung* r) {
    wxString t;
    CElement* e = r ? r->GetElementAt(0, 0) : nullptr;
    if (e && e->GetKind() == 20) e->GetParamText(0, &t);
    return t;
}

inline std::vector<wxString> Tags(const CLadder& l) {
    std::vector<wxString> v;
    for (CRung* r : l.Rungs()) v.push_back(TagOf(r));
    return v;
}

// A document with a new project (default symbol tables, online data reset), installed as the
// open project of a recording host, and a fake prompt.
struct DocFixture {
    DocFixture() : hostScope(&host), promptScope(&prompt) {
        host.document = &doc;
        doc.OnNewDocument();
        doc.GetSymbolTabMrg()->Reset();
        doc.ResetOnlineData();
        host.calls.clear();
    }
    RecordingHost host;
    CScopedModelHost hostScope;
    FakePrompt prompt;
    ScopedPrompt promptScope;
    CLadderDoc doc;
    TempDir dir;
};

}  // namespace rstest
