// Find and replace without its window: the search for an operand text across the project, the
// result list, next-with-wrap, replacing operand texts and changing contact kinds through undoable
// block edits, the enabling rules of the replace commands, the status texts and the find and
// replace-with histories that every dialog shares for the program's life.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "model/cross_ref.h"

class CLadderDoc;

// Kind of the "全部" contact choice: every found contact.
constexpr int kAllContactKinds = 203;
constexpr size_t kFindHistoryMax = 15;

// A history list: the newest text first, at most 15 entries, one entry per text regardless of
// letter case.
class FindHistory {
public:
    void Add(const wxString& text);
    const std::vector<wxString>& Items() const { return items_; }
    void Assign(const std::vector<wxString>& items);

private:
    std::vector<wxString> items_;
};

// The two histories of the program.
FindHistory& SharedFindHistory();
FindHistory& SharedReplaceHistory();

class FindReplaceModel {
public:
    FindReplaceModel() = default;
    FindReplaceModel(const FindReplaceModel&) = delete;
    FindReplaceModel& operator=(const FindReplaceModel&) = delete;

    // Searches the document for the text trimmed of blanks (exact, letters case-sensitive). An
    // empty text is ignored (false, results kept); the text enters the find history; without a
    // document the search stops there (false, results kept). Otherwise the results are replaced.
    bool Search(const wxString& text, CLadderDoc* document);
    // The search again with the last find text (after the program changed elsewhere); results that
    // no longer exist go in any case.
    void Refresh(CLadderDoc* document);
    void ClearResults();

    bool HasSearched() const { return searched_; }
    const wxString& FindText() const { return findText_; }
    int GetCount() const { return static_cast<int>(results_.size()); }
    // Null for a row outside the results.
    const CCrossRefObj* GetResult(int row) const;
    // The row after the cursor row, wrapping to 0 after the last row and without a cursor (-1);
    // -1 when there are no results.
    int NextRow(int cursorRow) const;
    // True when the result's block is still in the document, its network still in the block and
    // its element still in the network. Checked by pointer comparison only.
    bool IsValid(int row, CLadderDoc* document) const;
    // Drops the results that are no longer valid; how many went.
    int DropInvalid(CLadderDoc* document);

    // Replacements, each an undoable edit of the blocks concerned; the document is marked
    // modified and every view redrawn. Results stay (with their texts as stored).
    // One result's operand; false when the row is invalid.
    bool Replace(int row, const wxString& text, CLadderDoc* document);
    // Every valid result's operand; how many were set.
    int ReplaceAll(const wxString& text, CLadderDoc* document);
    // One found contact gets the new kind; false when invalid or not a contact of kinds 20, 21, 24, 25.
    bool ContactReplace(int row, int newKind, CLadderDoc* document);
    // Every found contact of kinds 20, 21, 24, 25 gets the new kind: all of them for selected kind
    // 203, else those of the selected kind when it differs from the new one. How many changed
    // (under 203 the ones that had the kind already count too).
    int ContactReplaceAll(int selectedKind, int newKind, CLadderDoc* document);

    // Enabling rules of the replace buttons.
    bool CanReplace(const wxString& replaceText, const wxString& pageFindText, bool monitoring) const;
    bool CanContactReplace(int row, int newKind, bool monitoring, CLadderDoc* document) const;
    bool CanContactReplaceAll(bool monitoring, CLadderDoc* document) const;

    // "找到%d个元件" and "修改了%d个元件".
    static wxString FoundText(int count);
    static wxString ChangedText(int count);
    static bool IsReplaceableContact(int kind);

    // True while a replacement commits: the change notice it causes is the dialog's own.
    bool IsEditing() const { return editing_; }

private:
    bool SetOperand(CCrossRefObj& result, const wxString& text);
    void Finish(CLadderDoc* document);

    CCrossRefList results_;
    wxString findText_;
    bool searched_ = false;
    bool editing_ = false;
};
