// The main window's side for the tests of the project model: the project's CPU type and
// document, and a record of the news the document and its blocks give their observers.
#pragma once

#include "model/document_observer.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <string>
#include <vector>

namespace rstest {

class RecordingHost : public IProjectHost, public IDocumentObserver {
public:
    int GetCpuType() const override { return cpuType; }
    CLadderDoc* GetDocument() const override { return document; }
    ModelServices Services() {
        ModelServices s;
        s.project = this;
        return s;
    }

    // Logged as the main window reacts: child windows it closes, the CPU type it adopts, ...
    void OnDocumentChanged(CLadderDoc&, const DocumentEvent& e) override {
        const std::string value = std::to_string(e.value);
        switch (e.change) {
        case DocumentChange::TitleChanged: title = e.text; break;
        case DocumentChange::ReferencesInvalidated: ++crossInvalidated; break;
        case DocumentChange::CpuTypeChanged: Log("image " + value); break;
        case DocumentChange::CpuTypeLoaded: Log("type " + value); break;
        case DocumentChange::OnlineDataReset: Log("online " + value); break;
        case DocumentChange::IOConfigChanged: Log("io " + value); break;
        case DocumentChange::SavedAs: recent.push_back(e.text); break;
        case DocumentChange::LoadFailed: Log("new project"); break;
        case DocumentChange::BlockViewsClosing:
            Log("close mon");
            Log("ld 15");
            Log("close ld");
            break;
        case DocumentChange::SymbolPagesClosed: Log("close symbol"); break;
        case DocumentChange::ContentsDeleted:
            for (const char* child : {"symbol", "status", "cross", "memory"}) Log(wxString("close ") + child);
            break;
        case DocumentChange::ProgramModified: Log("ld 14"); break;
        default: break;
        }
    }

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
// open project of a recording host that observes it, and a fake prompt.
struct DocFixture {
    DocFixture() : hostScope(host.Services()), promptScope(&prompt) {
        host.document = &doc;
        doc.Subscribe(&host);
        doc.OnNewDocument();
        doc.GetSymbolTabMrg()->Reset();
        doc.ResetOnlineData();
        host.calls.clear();
    }
    RecordingHost host;
    CScopedModelServices hostScope;
    FakePrompt prompt;
    ScopedPrompt promptScope;
    CLadderDoc doc;
    TempDir dir;
};

}  // namespace rstest
