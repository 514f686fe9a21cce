// The main window's side for the tests of the project model: the project's CPU type and
// document, and a record of the news the document and its blocks give their observers.
#pragma once

#include "model/comment_box.h"
#include "model/document_observer.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/project_header.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "support/fake_prompt.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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
        case DocumentChange::SavedAs:
            recent.erase(std::remove(recent.begin(), recent.end(), e.previous), recent.end());
            recent.push_back(e.text);
            break;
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

// Saves the project, opens it in a second document and saves that: both files are the same.
inline void ExpectRoundTrip(DocFixture& f) {
    SetProjectTimeOverride(1500000000);
    const std::string first = f.dir.File("first.rgx"), second = f.dir.File("second.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(first));
    DocFixture g;
    ASSERT_TRUE(g.doc.OnOpenDocument(first)) << (g.prompt.shown.empty() ? "" : g.prompt.shown[0].text);
    ASSERT_TRUE(g.doc.OnSaveDocument(second));
    SetProjectTimeOverride(0);
    EXPECT_TRUE(ReadBytes(first) == ReadBytes(second));
}

// A save refused for a limit: the message names it and the file on disk is the one before.
inline void ExpectSaveRefused(DocFixture& f, ProjectLimit limit) {
    const std::string path = f.dir.File("kept.rgx");
    ASSERT_TRUE(WriteBytes(path, ByteVector{1, 2, 3}));
    f.doc.SetModified(true);
    f.prompt.shown.clear();
    EXPECT_FALSE(f.doc.OnSaveDocument(path));
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ(ProjectFileMessage(kProjectCannotSave, limit), f.prompt.shown[0].text);
    EXPECT_NE(wxNOT_FOUND, f.prompt.shown[0].text.Find(ProjectLimitText(limit)));
    EXPECT_TRUE(f.doc.IsModified());
    EXPECT_TRUE(ReadBytes(path) == (ByteVector{1, 2, 3}));
}

// The project as a save would write it, at a fixed time: equal before and after an edit that was
// refused.
inline ByteVector PayloadOf(CLadderDoc& doc) {
    SetProjectTimeOverride(1500000000);
    ByteVector payload;
    doc.WritePayload(&payload);
    SetProjectTimeOverride(0);
    return payload;
}

// The message an edit refused for a limit shows.
inline wxString EditRefusalText(ProjectLimit limit) { return LimitRefusalText(limit); }

// Networks with long comments in the main block bring the project's payload to exactly `target`
// bytes; the last, new network's comment takes what is left.
inline void FillPayloadTo(CLadderDoc& doc, size_t target) {
    CLadder* ladder = doc.GetLadderManager()->MainBlocks()[0]->GetLadder();
    CRung* r = ladder->GetRung(0);
    r->GetComment()->SetText(wxString(60000, 'p'));
    const size_t network = r->StreamSize();
    const ByteVector image = ladder->RungImage(r);
    const size_t copies = (target - doc.PayloadSize() - 1000) / network;
    for (size_t i = 0; i < copies; ++i) ladder->InsertRungAt(ladder->RungFromImage(image), 1);
    ladder->AppendRungs(1);
    ladder->RenumberRungs();
    CRung* last = ladder->GetRung(ladder->GetRungCount() - 1);
    last->GetComment()->SetText(wxString(target - doc.PayloadSize(), 'q'));
    ASSERT_EQ(target, doc.PayloadSize());
}

// An edit at a limit: done without a word, and the project saves and reopens to the same bytes.
inline void ExpectEditAccepted(DocFixture& f, const std::function<bool()>& edit) {
    f.prompt.shown.clear();
    EXPECT_TRUE(edit());
    EXPECT_TRUE(f.prompt.shown.empty()) << f.prompt.shown[0].text;
    EXPECT_EQ(ProjectLimit::kNone, f.doc.PassedLimit());
    ExpectRoundTrip(f);
}

// An edit past a limit: refused with one message naming the limit; neither the project nor its
// file on disk changed.
inline void ExpectEditRefused(DocFixture& f, ProjectLimit limit, const std::function<bool()>& edit) {
    const std::string path = f.dir.File("kept.rgx");
    ASSERT_TRUE(f.doc.OnSaveDocument(path));
    const ByteVector onDisk = ReadBytes(path), before = PayloadOf(f.doc);
    f.prompt.shown.clear();
    EXPECT_FALSE(edit());
    ASSERT_EQ(1u, f.prompt.shown.size());
    EXPECT_EQ(EditRefusalText(limit), f.prompt.shown[0].text);
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_TRUE(PayloadOf(f.doc) == before);
    EXPECT_TRUE(ReadBytes(path) == onDisk);
}

}  // namespace rstest
