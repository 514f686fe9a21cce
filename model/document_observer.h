// News of the project document for the windows that show it: the views subscribe to the document
// and react to its changes, so the model never calls into a view. Observers are called on the
// thread that changed the document (the GUI thread), in the order they subscribed.
#pragma once

#include <wx/string.h>

class CladderInfo;
class CLadderDoc;
class CSymbolTable;

enum class DocumentChange {
    TitleChanged,           // text: path or name, "*" when modified
    ReferencesInvalidated,  // modified: the cross reference is out of date
    CpuTypeChanged,         // value: the project's new CPU type (the memory image follows)
    CpuTypeLoaded,          // value: a loaded project's CPU type (the frame adopts it)
    OnlineDataReset,        // value: CPU type of the fresh memory image, tables and charts
    IOConfigChanged,        // value: 2 project created or loaded, 3 contents deleted
    SavedAs,                // text: the new path of the project file; previous: the name it replaces
    LoadFailed,             // nothing of a project that failed to load stays open
    ReferencesLoaded,       // a project was read: the reference tables start afresh
    ContentsDeleting,       // the contents go: the cross reference closes first
    BlockViewsClosing,      // the ladder and instruction-list work windows close
    ReferencesCleared,      // the reference tables empty
    SymbolPagesClosed,      // the symbol table pages were detached
    ContentsDeleted,        // symbol, status, cross-reference and memory windows close
    ProgramModified,        // a block changed (ladder work window code 14)
    ShowBlockInLadder,      // block; value 1 to activate the page
    ShowBlockInMnemonic,    // block; value 1 to activate the page
    ShowSymbolTable,        // table; value 1 to activate the page
};

// Every member after the change has an initialiser, so DocumentEvent{change} names only what it needs.
struct DocumentEvent {
    DocumentChange change;
    int value = 0;
    wxString text{};
    // SavedAs: the project's name before the extension was added to it, which names no project
    // of the recent list any more (empty: none).
    wxString previous{};
    CladderInfo* block = nullptr;
    CSymbolTable* table = nullptr;
};

// Which work window a block shows in.
enum class BlockView { Ladder, Mnemonic };

class IDocumentObserver {
public:
    virtual ~IDocumentObserver() = default;
    virtual void OnDocumentChanged(CLadderDoc& document, const DocumentEvent& event) = 0;
    // The block the current page of a work window shows, or null.
    virtual CladderInfo* GetShownBlock(BlockView view) const { return nullptr; }
};
