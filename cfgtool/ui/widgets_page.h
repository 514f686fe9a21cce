// The base of every settings page and the page framework the channel and function pages share.
// WidgetsPage is the page as the page book knows it (id, instance, label, flags, document and
// category; content built on first show; edited pages cannot be left; a page scrolls where the book
// gives it less room than its content needs). ParamFormPage adds the
// framework: a page declares groups of rows over one parameter record of the dictionary (a
// gui::Form bound to the record's bytes); the framework builds the controls, loads the record
// from the image, tracks the edited flag, validates and stores on "&Apply".
#pragma once

#include "cfgtool/document_page.h"
#include "gui/core/form.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>

#include <cstdint>
#include <memory>
#include <vector>

class ConfigDoc;
class DocCat_page;
class wxImageList;
class wxTreebook;
namespace gui {
class FormBinder;
}

class WidgetsPage : public wxScrolled<wxPanel>, public IDocumentPage {
public:
    enum : uint32_t { kFlagLoaded = 1, kFlagEdited = 2 };

    // Adds the icon to the image list; value and label come from the page table's row.
    WidgetsPage(wxTreebook* book, wxImageList* images, const wxBitmap& icon, uint32_t value, int extra,
                 const wxString& label);

    virtual void CreateContent() {}
    bool LoadFromDocument() override { return true; }
    // Marks the document modified and puts "*" into the title; pages write their record first.
    virtual bool StoreToDocument();
    virtual void OnHook(int) {}
    virtual bool Query1() const { return false; }
    virtual bool Query2() const { return true; }

    // Edits not yet applied.
    virtual bool IsEdited() const { return (flags & kFlagEdited) != 0; }
    // Content built and loaded, no edits.
    void MarkBuilt() { flags = kFlagLoaded; }
    // The room the content needs to show without scrolling; nothing before it is built.
    wxSize ContentSize() const;
    // Once the content is built: Tab walks each grid of the page cell by cell, row after row, and
    // leaves it past its last cell (Shift+Tab before its first); Ctrl+Tab leaves it from any cell.
    void LetTabLeaveGrids();
    // Shown or not, the page is on the book's keyboard road: the book fixes its Tab order while
    // the page may still be hidden.
    bool AcceptsFocusFromKeyboard() const override { return true; }
    // The page scrolls over its content alone. Measured with the view, as the scrolled window does,
    // it would keep the width it had before its vertical scroll bar came and scroll sideways over
    // nothing.
    wxSize GetBestVirtualSize() const override { return ContentSize(); }
    void AdjustScrollbars() override;
    // Scrolls the control that holds the keyboard focus wholly into view, unless a mouse press
    // gave it the focus.
    void ShowFocusedControl();

    DocCat_page* category = nullptr;
    int extra = 0;
    uint32_t flags = 0;
    uint32_t value = 0;  // page id: type id | instance
    int instance = 0;
    ConfigDoc* document = nullptr;
    wxString label;

protected:
    // Control changes mark the page edited and let the event go on.
    void OnValueChanged(wxCommandEvent& event);
    void OnEdited() { flags |= kFlagEdited; }
    // "&Apply": the page's store, then the base store, then the flag is cleared.
    void OnApply(wxCommandEvent& event);
    void OnApplyUpdateUI(wxUpdateUIEvent& event);
    // Brings the focused control itself into view when the keyboard or the program moved the focus;
    // never scrolls for the child that holds it, nor for a mouse press.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;

private:
    void AppendInstanceNumber();
};

// Calls the page's load when there is a page.
void CallLoadFromDocument(WidgetsPage* page);

// Called by a page's apply to mark the document and title; set by the main window.
void SetPageStoreHook(void (*hook)());

class ParamFormPage : public WidgetsPage {
public:
    ParamFormPage(wxTreebook* book, wxImageList* images, const wxBitmap& icon, uint32_t value, int extra,
                  const wxString& label, size_t recordSize);
    ~ParamFormPage() override;

    // Builds the groups, attaches the form and loads the record.
    void CreateContent() override;
    // Reads the record from the image; the controls keep what they show when it is refused.
    bool LoadFromDocument() override;
    // Validates and stores the record; false (and a message) when a row is refused.
    bool StoreToDocument() override;
    bool IsEdited() const override;

    gui::Form& Form() { return form_; }
    std::vector<uint8_t>& Record() { return record_; }

protected:
    // One group box of rows.
    struct Group {
        wxString title;
        std::vector<int> ids;
    };
    // The page's rows over Record() and their groups; called once by CreateContent.
    virtual void DeclareRows(gui::Form& form, std::vector<Group>& groups) = 0;
    // Before the record is stored (fill reserved bytes and the like).
    virtual void BeforeStore() {}
    // Horizontal space before the Apply button.
    virtual int ApplyIndent() const { return 220; }

    // A byte of the record as a spin row.
    gui::FormRow& AddByteSpin(gui::Form& form, int id, const wxString& text, size_t offset, long min, long max);

private:
    gui::Form form_;
    std::unique_ptr<gui::FormBinder> binder_;
    std::vector<uint8_t> record_;
};
