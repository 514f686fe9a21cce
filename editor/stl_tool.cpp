// The statement-list conversion tool's commands.
#include "editor/stl_tool.h"

#include <vector>

#include <wx/tokenzr.h>

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "compiler/stl_keyword.h"
#include "compiler/stl_legacy.h"
#include "compiler/stl_network.h"
#include "compiler/stl_place.h"
#include "model/ladder.h"
#include "model/rung.h"

namespace {

// Turns a compact program file or a statement-list file into text that the tool keeps, checks and
// converts. Loading either kind goes through SetStatementText, which sets the text and its trimmed
// lines together. Place works from those lines, while Classify reads the file at stlPath_ again
// and so does not see text set since. Listings go out through WriteListing, which asks for a
// folder the first time and keeps the answer in folder_.
const char* const kCaption = "Stl80Dlg";
// Statement-list files are a few hundred lines; a larger file is no statement list of this tool.
constexpr size_t kMaxStatementListFileSize = 4u << 20;

wxArrayString SplitLines(const wxString& text) {
    // Empty lines are kept as entries, so "A\n\nB" gives three; callers skip them where they do
    // not matter.
    wxArrayString lines = wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    for (wxString& line : lines) line.Trim(true).Trim(false);
    return lines;
}

bool IsNetworkHeader(const wxString& line) { return StlFirstWord(line).Upper() == "NETWORK"; }

bool ReadText(const wxString& path, size_t maxSize, wxString* text) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, maxSize)) return false;
    *text = FromGbk(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    text->Replace("\r\n", "\n");
    return true;
}

}  // namespace

bool CStlTool::WriteListing(const wxString& name, const wxString& text) {
    if (folder_.empty()) {
        folder_ = UserPrompt().ChooseFolder(U8("Folder for the listings (清单文件夹)"), offeredFolder_);
        // A cancelled choice leaves folder_ empty and shows no error, so the next listing asks
        // again.
        if (folder_.empty()) return false;
    }
    wxString error;
    if (!WriteFileAtomic(JoinPath(folder_, name), ToGbk(text), &error)) {
        UserPrompt().ShowError(wxString::Format("Could not open this file for saving.\n%s\n%s", JoinPath(folder_, name), error),
                               "Error");
        return false;
    }
    return true;
}

bool CStlTool::OpenProgram() {
    const wxString path = UserPrompt().ChooseFileToOpen("opend *.bin file", wxString(), " bin(*.bin)|*.bin|hex(*.hex)|*.hex");
    if (path.empty()) return false;
    return LoadProgram(path);
}

bool CStlTool::LoadProgram(const wxString& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes, kMaxProgramFileSize)) {
        UserPrompt().ShowError("open bin file", "Could not open this file for reading.");
        return false;
    }
    programPath_ = path;
    hexDump_ = FormatCompactHexDump(bytes.data(), bytes.size());
    const CompactProgram program = DecodeCompactProgram(bytes.data(), bytes.size());
    WriteListing("aa80.txt", FormatCompactListing(program));
    // The text must be set before the next two steps: aa.txt is written from stlText_, and
    // PreCompile goes through lines_.
    SetStatementText(FormatCompactStatementList(program));
    WriteListing("aa.txt", stlText_);
    PreCompile();
    return true;
}

void CStlTool::SetStatementText(const wxString& text) {
    stlText_ = text;
    lines_ = SplitLines(text);
}

void CStlTool::PreCompile() {
    // A failed write to a chosen folder ends the check here, after WriteListing has shown the
    // error. A cancelled folder choice leaves folder_ empty, and the check goes on without a
    // listing.
    if (!WriteListing("stl.txt", stlText_) && !folder_.empty()) return;
    for (const wxString& line : lines_) {
        if (line.empty() || IsNetworkHeader(line) || ClassifyStlLine(line, nullptr)) continue;
        if (!UserPrompt().AskOkCancel("command not match?\n" + line, kCaption)) break;
    }
}

bool CStlTool::OpenStatementList() {
    const wxString path = UserPrompt().ChooseFileToOpen("opend *.bin file", folder_.empty() ? offeredFolder_ : folder_,
                                                        " bin(*.txt)|*.txt|all file(*.*)|*.*");
    if (path.empty()) return false;
    return LoadStatementList(path);
}

bool CStlTool::LoadStatementList(const wxString& path) {
    wxString text;
    if (!ReadText(path, kMaxStatementListFileSize, &text)) {
        UserPrompt().ShowError("open stl file", "Could not open this file for reading.");
        return false;
    }
    stlPath_ = path;
    SetStatementText(text);
    return true;
}

bool CStlTool::Classify(wxString* result) {
    wxString text;
    // LoadStatementList sets stlPath_; LoadProgram does not. With no path yet, this takes the same
    // way out as an unreadable file.
    if (stlPath_.empty() || !ReadText(stlPath_, kMaxStatementListFileSize, &text)) {
        UserPrompt().ShowError("open stl file", "Could not open this file for reading.");
        return false;
    }
    result->clear();
    for (const wxString& line : SplitLines(text)) {
        if (line.empty()) continue;
        StlKeywordMatch match;
        if (ClassifyStlLine(line, &match)) {
            *result << match.category << "," << match.index << "\n";
        } else if (!UserPrompt().AskOkCancel("command not match?\n" + line, kCaption)) {
            // Stopping is no failure: the result keeps the lines matched so far and the method
            // still returns true.
            break;
        }
    }
    return true;
}

int CStlTool::Place() {
    std::vector<StlNetwork> networks = SplitStlNetworks(lines_, nullptr);
    // The conversion gets a ladder of its own that lasts for this call. Declared before the
    // conversion, it is destroyed after it.
    CLadder scratch(nullptr);
    StlConversion conversion = ConvertStlNetworks(networks, scratch);
    for (const StlPlacement& p : conversion.placements) {
        if (p.error == kStlOk) continue;
        // Stopping here ends just the questions; the listing below is still made from the full set
        // of placements.
        if (!UserPrompt().AskOkCancel("preCheck error?", U8("int RungStl::preCompile(wxArrayString &EArrayStrs)//预编译，")))
            break;
    }
    seatListing_ = FormatStlSeatListing(networks, conversion.placements);
    WriteListing("PrintRungSeat.txt", seatListing_);
    return static_cast<int>(conversion.rungs.size());
}
