// The byte guard of text boxes over GBK fields.
#include "cfgtool/ui/gbk_text_guard.h"

#include "base/gbk_chars.h"
#include "base/text.h"

#include <wx/clntdata.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The limit and the last text kept ride on the box, so a second call changes the limit instead
// of binding twice.
struct GbkLimit : wxClientData {
    explicit GbkLimit(size_t bytes) : bytes(bytes) {}
    size_t bytes;
    wxString kept;
};

wxString CutToGbkBytes(const wxString& text, size_t maxBytes) {
    return GbkLength(text) <= maxBytes ? text : FromGbk(ToGbkCut(text, maxBytes));
}

void Enforce(wxTextCtrl* box, GbkLimit& limit) {
    const wxString text = box->GetValue();
    wxString dropped;
    long caret = 0;
    const wxString kept = FitGbkBytes(limit.kept, text, limit.bytes, &dropped, &caret);
    limit.kept = kept;
    if (kept == text) return;
    box->ChangeValue(kept);
    box->SetInsertionPoint(caret);
    // The toolkit puts the cursor after the whole insertion once the change is told.
    box->CallAfter([box, caret] { box->SetInsertionPoint(std::min(caret, box->GetLastPosition())); });
    if (!dropped.empty())
        wxLogWarning(wxGetTranslation("The device cannot store these characters; they were taken out: %s"),
                     dropped);
    else
        wxBell();  // the field is full, as a box at its length limit rings
}

void OnText(wxCommandEvent& event) {
    auto* box = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    auto* limit = box ? dynamic_cast<GbkLimit*>(box->GetClientObject()) : nullptr;
    if (limit) Enforce(box, *limit);
    event.Skip();
}

}  // namespace

wxString FitGbkBytes(const wxString& before, const wxString& typed, size_t maxBytes, wxString* dropped,
                     long* caret) {
    *dropped = GbkUnstorableChars(typed);
    wxString text;
    if (dropped->empty()) {
        text = typed;
    } else {
        for (wxUniChar c : typed)
            if (dropped->Find(c) == wxNOT_FOUND) text += c;
    }
    // The inserted part lies between what the text shares with the one before at each end.
    const size_t n = text.length(), m = before.length();
    size_t head = 0;
    while (head < n && head < m && text[head] == before[head]) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && text[n - 1 - tail] == before[m - 1 - tail]) ++tail;
    *caret = static_cast<long>(n - tail);
    if (GbkLength(text) <= maxBytes) return text;
    const wxString around = text.Left(head) + text.Right(tail);
    const size_t used = GbkLength(around);
    if (used > maxBytes) {
        const wxString cut = CutToGbkBytes(text, maxBytes);
        *caret = static_cast<long>(cut.length());
        return cut;
    }
    const wxString inserted = CutToGbkBytes(text.Mid(head, n - head - tail), maxBytes - used);
    *caret = static_cast<long>(head + inserted.length());
    return text.Left(head) + inserted + text.Right(tail);
}

void LimitToGbkBytes(wxTextCtrl* box, size_t maxBytes) {
    if (!box) return;
    auto* limit = dynamic_cast<GbkLimit*>(box->GetClientObject());
    if (!limit) {
        limit = new GbkLimit(maxBytes);
        box->SetClientObject(limit);
        box->Bind(wxEVT_TEXT, &OnText);
    }
    limit->bytes = maxBytes;
    limit->kept = box->GetValue();
    Enforce(box, *limit);
}
