// The byte guard of text boxes over GBK fields. The guard works on each insertion before the
// toolkit puts it in: a box never holds a text it would have to take back, whatever road the
// text came by, and a multi-line box is never rewritten while the toolkit is inserting into it.
#include "cfgtool/ui/gbk_text_guard.h"

#include <wx/clipbrd.h>
#include <wx/clntdata.h>
#include <wx/log.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "base/gbk_chars.h"
#include "base/text.h"
#include "platform/gui/text_insert_filter.h"

namespace {

// What a box takes and what of it may be told.
struct GbkRule {
    size_t bytes = 0;
    bool secret = false;
    bool singleLine = true;
};

// The rule rides on the box, so a second call changes it instead of binding twice.
struct GbkLimit : wxClientData {
    GbkRule rule;
};

// Line breaks and the other control characters, which no single-line field stores.
bool IsControl(wxUniChar c) {
    const auto v = c.GetValue();
    return v < 0x20 || (v >= 0x7F && v <= 0x9F) || v == 0x2028 || v == 0x2029;
}

// Tells what was taken out of an insertion. A secret box's characters are never named: the log
// is kept and shown in the clear.
void TellRefused(const wxString& inserted, const GbkFit& fit, size_t maxBytes, bool secret) {
    if (fit.controls)
        wxLogWarning("%s", wxGetTranslation("This field takes no line breaks or control characters; they were "
                                            "taken out."));
    if (!fit.unstorable.empty()) {
        if (secret)
            wxLogWarning("%s",
                         wxGetTranslation("The device cannot store some of the characters given for the "
                                          "password; they were taken out."));
        else
            wxLogWarning(
                wxGetTranslation("The device cannot store these characters; they were taken out: %s"),
                fit.unstorable);
    }
    if (fit.cut.empty()) return;
    if (inserted.length() == 1) {
        wxBell();  // the field is full, as a box at its length limit rings
    } else if (secret) {
        wxLogWarning(
            wxGetTranslation("The field holds at most %d bytes; the end of the password given was left "
                             "out."),
            static_cast<int>(maxBytes));
    } else {
        wxLogWarning(wxGetTranslation("The field holds at most %d bytes; what did not fit was left out: %s"),
                     static_cast<int>(maxBytes), fit.cut);
    }
}

wxString Guarded(const wxString& around, const wxString& inserted, const GbkRule& rule) {
    const GbkFit fit = FitGbkInsertion(around, inserted, rule.bytes, rule.singleLine);
    TellRefused(inserted, fit, rule.bytes, rule.secret);
    return fit.kept;
}

bool ClipboardText(wxString* text) {
    wxClipboardLocker locker;
    if (!locker || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) return false;
    wxTextDataObject data;
    if (!wxTheClipboard->GetData(data)) return false;
    *text = data.GetText();
    return true;
}

// The paste is fitted here and put in as one insertion: the toolkit's own paste first erases the
// selection, and a single-line box refuses a text longer than its character limit whole.
void OnPaste(wxClipboardTextEvent& event) {
    auto* box = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    auto* limit = box ? dynamic_cast<GbkLimit*>(box->GetClientObject()) : nullptr;
    wxString pasted;
    if (!limit || !box->IsEditable() || !ClipboardText(&pasted)) {
        event.Skip();
        return;
    }
    long from = 0, to = 0;
    box->GetSelection(&from, &to);
    const wxString text = box->GetValue();
    const wxString around = text.Left(static_cast<size_t>(from)) + text.Mid(static_cast<size_t>(to));
    const wxString kept = Guarded(around, pasted, limit->rule);
    if (kept.empty()) return;  // nothing fits: the selection stays
    box->Replace(from, to, kept);
}

}  // namespace

GbkFit FitGbkInsertion(const wxString& around, const wxString& inserted, size_t maxBytes, bool singleLine) {
    GbkFit fit;
    wxString given;
    for (wxUniChar c : inserted) {
        if (singleLine && IsControl(c))
            fit.controls = true;
        else
            given += c;
    }
    fit.unstorable = GbkUnstorableChars(given);
    wxString storable;
    if (fit.unstorable.empty()) {
        storable = given;
    } else {
        for (wxUniChar c : given)
            if (fit.unstorable.Find(c) == wxNOT_FOUND) storable += c;
    }
    const size_t used = GbkLength(around);
    const size_t room = used < maxBytes ? maxBytes - used : 0;
    if (GbkLength(storable) <= room) {
        fit.kept = storable;
        return fit;
    }
    size_t bytes = 0, n = 0;  // whole characters only
    for (; n < storable.length(); ++n) {
        const size_t one = GbkLength(wxString(storable[n]));
        if (bytes + one > room) break;
        bytes += one;
    }
    fit.cut = storable.Mid(n);
    fit.kept = storable.Left(n);
    return fit;
}

void LimitToGbkBytes(wxTextCtrl* box, size_t maxBytes, GbkBoxText kind) {
    if (!box) return;
    auto* limit = dynamic_cast<GbkLimit*>(box->GetClientObject());
    if (!limit) {
        limit = new GbkLimit;
        box->SetClientObject(limit);
        box->Bind(wxEVT_TEXT_PASTE, &OnPaste);
    }
    GbkRule& rule = limit->rule;
    rule.bytes = maxBytes;
    // The box's style tells a masked box, not a password shown in the clear.
    rule.secret = kind == GbkBoxText::Secret || box->HasFlag(wxTE_PASSWORD);
    rule.singleLine = !box->IsMultiLine();
    // A character takes at least one byte, so the byte limit holds the characters too; the box's
    // own character limit would refuse a longer insertion whole (an input method's phrase, a
    // dropped text) before the guard can keep what fits.
    if (!box->IsMultiLine()) box->SetMaxLength(0);
    FilterTextInsertions(box, [rule](const wxString& text, long, const wxString& inserted) {
        return Guarded(text, inserted, rule);
    });
    // The text already there is held to the limit as any other.
    const wxString text = box->GetValue();
    const wxString kept = Guarded(wxString(), text, rule);
    if (kept != text) box->ChangeValue(kept);
}
