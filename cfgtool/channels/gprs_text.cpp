/*
 * Brings the GPRS text of a channel into its framed form, measures it in GBK bytes, and moves it
 * between the page, the device's group record and .ctxt files. Record and file limits count
 * encoded bytes, not characters, and a zero byte ends the text when either is read. Saving goes
 * through CtxtSave, which does the writing and supplies the wording, while CSaveFlow runs the
 * dialogue around it. CtxtSave remembers why its last write was refused, so the question that
 * follows can give the reason.
 */
#include "cfgtool/channels/gprs_text.h"

#include "base/atomic_file.h"
#include "base/save_flow.h"
#include "base/text.h"
#include "base/user_prompt.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/translation.h>

#include <algorithm>

// Rebuilds the text as an opening line with the given time, the trimmed non-empty lines, and a
// closing marker. With time T, the lines "<### old", " a ", "", "b", "###>" become "<### T", "a",
// "b", "###>".
wxString NormaliseGprsText(const wxString& text, const wxString& time) {
    const wxString opening = wxString::Format("<### %s\n", time);
    wxString body;
    wxStringTokenizer lines(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        line.Trim(true).Trim(false);  // also drops a carriage return
        if (line.empty()) continue;
        if (!body.empty()) body += "\n";
        body += line;
    }
    if (body.empty()) return opening + "###>";
    const int close = body.Find("###>");
    // The first closing marker ends the text, and what follows it is dropped. The marker is put
    // back below on a line of its own, also when the text had none.
    if (close != wxNOT_FOUND) body = body.Left(static_cast<size_t>(close));
    if (!body.empty() && !body.EndsWith("\n")) body += "\n";
    body += "###>";
    const int open = body.Find("<###");
    // Drops what stands before the old opening marker together with the rest of its line, so the
    // old time does not remain beside the new one. Without an opening marker the lines are kept.
    if (open != wxNOT_FOUND) {
        body = body.Mid(static_cast<size_t>(open));
        const int eol = body.Find('\n');
        body = eol == wxNOT_FOUND ? wxString() : body.Mid(static_cast<size_t>(eol) + 1);
    }
    return opening + body;
}

size_t GprsTextBytes(const wxString& text) { return GbkLength(text); }

long GprsRemainingBytes(int romSize, uint32_t usedByOthers, size_t textBytes) {
    // Each value is converted to a signed number before subtracting, so a text that is too large
    // gives a negative result: 1000 - 900 - 150 is -50.
    return static_cast<long>(romSize) - static_cast<long>(usedByOthers) - static_cast<long>(textBytes);
}

bool EncodeGprsText(uint8_t channelId, const wxString& text, std::vector<uint8_t>* record, wxString* error) {
    std::string bytes;
    // The strict conversion fails on a character GBK cannot express, so the device is not given an
    // altered text.
    if (!ToGbkStrict(text, &bytes)) {
        *error = wxGetTranslation("The GPRS text holds a character the device cannot store.");
        return false;
    }
    if (bytes.size() > kGprsTextMaxBytes) {
        *error = wxString::Format(wxGetTranslation("The GPRS text has %d bytes; at most %d can be stored."),
                                  static_cast<int>(bytes.size()), static_cast<int>(kGprsTextMaxBytes));
        return false;
    }
    CmdGroupHeader h;
    // The top bit of the id marks the group as a GPRS text: channel 2 is written as 0x82.
    h.channelId = static_cast<uint8_t>(channelId | 0x80);
    std::vector<uint8_t> payload;
    // An empty text becomes a group with count 0 and no payload. Otherwise there is one entry with
    // a closing zero, which the size check above does not count: "AT" takes 3 payload bytes.
    if (!bytes.empty()) {
        h.count = 1;
        payload.assign(bytes.begin(), bytes.end());
        payload.push_back(0);
    }
    return BuildCmdGroupRecord(h, payload, record, error);
}

wxString GprsTextFromPayload(const std::vector<uint8_t>& payload) {
    // Without a zero byte the whole payload is the text.
    const auto end = std::find(payload.begin(), payload.end(), 0);
    return FromGbk(reinterpret_cast<const char*>(payload.data()), static_cast<size_t>(end - payload.begin()));
}

bool LoadCtxtFile(const wxString& path, size_t maxBytes, wxString* text, wxString* error) {
    wxFFile file;
    {
        // Silences the toolkit's own log message for a failed open, as the caller gets the error
        // text. The block ends the silence before the file is read.
        wxLogNull quiet;
        if (!file.Open(path, "rb")) {
            *error = wxString::Format(wxGetTranslation("Cannot open %s."), path);
            return false;
        }
    }
    const wxFileOffset length = file.Length();
    if (length < 0) {
        *error = wxString::Format(wxGetTranslation("Cannot read %s."), path);
        return false;
    }
    // Read one byte past the limit, so a longer file is seen without reading it whole.
    const size_t want = std::min<size_t>(static_cast<size_t>(length), maxBytes + 1);
    std::string bytes(want, '\0');
    // A short read counts as an error, so a partly read file is not passed on as a text.
    if (want > 0 && file.Read(&bytes[0], want) != want) {
        *error = wxString::Format(wxGetTranslation("Cannot read %s."), path);
        return false;
    }
    // When no zero byte is found, the minimum turns the "not found" value into the number of bytes
    // read. With a limit of 100, a 300-byte file is read up to 101 bytes: a zero at position 40
    // gives a text of 40 bytes, no zero gives 101, which is refused.
    const size_t used = std::min(bytes.find('\0'), bytes.size());
    if (used > maxBytes) {
        *error = wxString::Format(wxGetTranslation("%s holds more than the %d bytes the GPRS text may take; it is not loaded."),
                                  path, static_cast<int>(maxBytes));
        return false;
    }
    *text = FromGbk(bytes.data(), used);
    return true;
}

bool SaveCtxtFile(const wxString& path, const wxString& text, wxString* error, AtomicWriteReport* report) {
    CAtomicFile file;
    const std::string bytes = ToGbk(text);
    // The chain stops at the first failing step, so Commit runs only after the whole text was
    // written. The report is copied out in either case, because the caller needs the reason for a
    // refusal.
    const bool saved = file.Open(path) && file.Write(bytes) && file.Commit();
    if (report) *report = file.Report();
    if (!saved) *error = wxString::Format(wxGetTranslation("Cannot write %s: %s"), path, file.Error());
    return saved;
}

wxString CtxtSavePath(const wxString& chosen) {
    wxFileName name(chosen);
    // Only a name without an extension gets one: "site" becomes "site.ctxt", while "site.txt"
    // stays as chosen.
    if (!name.HasExt()) name.SetExt("ctxt");
    return name.GetFullPath();
}

namespace {

// A GPRS text saved to a .ctxt file: only ever under a chosen name, so no file state is kept.
class CtxtSave : public ISavedDocument {
public:
    explicit CtxtSave(const wxString& text) : text_(text) {}

    // Writes the text and sorts the outcome into saved, refused by the place, or failed.
    Written WriteFile(const wxString& path, FileStamp* stamp) override {
        wxString error;
        AtomicWriteReport written;
        const bool saved = SaveCtxtFile(path, text_, &error, &written);
        // Both reasons are set anew at each write, to an empty string when they do not apply, so
        // ReadOnlyQuestion does not repeat the reason of an earlier attempt.
        refusingFolder_ = written.refusal == SaveRefusal::kFolderTakesNoFile ? written.folder : wxString();
        refusalWhy_ = written.refusal == SaveRefusal::kCannotWriteThere ? written.error : wxString();
        if (saved) {
            *stamp = written.stamp;
            // Lost permissions do not undo the save: the user is told, and the result is still
            // kSaved.
            if (!written.modeKept)
                UserPrompt().ShowMessage(
                    wxString::Format(wxGetTranslation("The GPRS text was saved, but the file %s could not keep "
                                                      "its permissions: only you may read it now."),
                                     path),
                    wxGetTranslation("Save as"));
            return Written::kSaved;
        }
        // Any refusal is returned as kReadOnly without a message here, since ReadOnlyQuestion
        // words it. Other failures show their error at once.
        if (written.refusal != SaveRefusal::kNone) return Written::kReadOnly;
        UserPrompt().ShowError(error, wxGetTranslation("Save as"));
        return Written::kFailed;
    }
    wxString SavePath(const wxString& chosen) const override { return CtxtSavePath(chosen); }
    wxString ExtensionQuestion(const wxString&, const wxString& path) const override {
        return wxString::Format(wxGetTranslation("A file named %s already exists.\nReplace it?"), path);
    }
    wxString ReplaceQuestion(const wxString& path) const override {
        return wxString::Format(wxGetTranslation("A file named %s already exists.\nReplace it?"), path);
    }
    wxString ReadOnlyQuestion(const wxString& path) const override {
        // The most specific reason comes first: the error of the place, then the folder, and the
        // read-only file when neither is set. The file is looked up again here to tell whether an
        // older one is still there.
        if (!refusalWhy_.empty())
            return wxString::Format(wxGetTranslation("Cannot write %s: %s"), path, refusalWhy_) + "\n" +
                   (StampOfFile(path).exists ? wxGetTranslation("The file there was not changed.")
                                             : wxGetTranslation("Nothing was written.")) +
                   "\n" + wxGetTranslation("Save the GPRS text under another name?");
        if (!refusingFolder_.empty())
            return wxString::Format(wxGetTranslation("The folder %s cannot take a new file: the GPRS text was not "
                                                     "saved as %s and nothing was changed."),
                                    refusingFolder_, path) +
                   "\n" + wxGetTranslation("Save the GPRS text under another name?");
        return wxString::Format(
                   wxGetTranslation("The file %s is read-only: the GPRS text was not saved and the file was not changed."),
                   path) +
               "\n" + wxGetTranslation("Save the GPRS text under another name?");
    }
    wxString ReplaceCaption() const override { return wxGetTranslation("Confirm"); }
    wxString ReadOnlyCaption() const override { return wxGetTranslation("Confirm"); }
    wxString ChooserTitle() const override { return wxGetTranslation("Save as"); }
    wxString ChooserWildcard() const override { return "*.ctxt"; }

private:
    wxString text_;
    wxString refusingFolder_;  // the folder that took no new file at the last refused write
    wxString refusalWhy_;      // why the place refused it otherwise (a name too long, a full disk)
};

}  // namespace

bool MayReplaceCtxtFile(const wxString& chosen, const wxString& path) {
    // The text can be empty, as this object is only needed for its questions and captions.
    CtxtSave save{wxString()};
    // MayReplace takes the final path first and the chosen name second, the reverse of this
    // function; both are strings, so the compiler would not notice a swap.
    return CSaveFlow(save).MayReplace(path, chosen);
}

wxString SaveGprsTextAs(const wxString& text) {
    // Declared before the flow that works on it, so it is destroyed after it.
    CtxtSave save(text);
    CSaveFlow flow(save);
    // An empty result tells the caller that no file was saved.
    return flow.SaveAs(wxString(), wxString()) ? flow.DiskPath() : wxString();
}
