// The retentive ranges page: six ranges of device memory that survive a power cycle; the record's
// merged spans and gaps are derived on every Apply.
#include "cfgtool/functions/mcu_records.h"
#include "cfgtool/functions/ui/page_kit.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/retentive_table.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/translation.h>

namespace {

// Edits a fixed number of memory ranges, each a row of area, offset and count with a Clear button.
// The limits form a chain: the area sets the highest offset, and area and offset together set the
// highest count, so a change is passed on from left to right. Load, Clear and Default all fill
// rows through SetRow, which keeps that order. StoreToDocument reads the controls back and leaves
// the rest of the record to EncodeRetentiveRanges.
enum { kClearFirst = 10210 };

class retentiverange : public WidgetsPage {
public:
    retentiverange(wxTreebook* book, wxImageList* images, uint32_t value, int extra, const wxString& label)
        : WidgetsPage(book, images, GetControllerPageImage(), value, extra, label) {}

    void CreateContent() override {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* grid = new wxFlexGridSizer(5, 6, 10);
        // Empty heads above the row names and, further down, above the Clear buttons keep the
        // three titles over their columns.
        grid->AddSpacer(0);
        for (const char* head : {wxTRANSLATE("Data Area"), wxTRANSLATE("Offset"), wxTRANSLATE("Count")})
            grid->Add(new wxStaticText(this, wxID_ANY, wxGetTranslation(head)));
        grid->AddSpacer(0);
        wxArrayString areas;
        // The list follows the order of the area table, so the selection index is the area number
        // that is stored.
        for (int c = 0; c < kRetentiveAreaCount; ++c) areas.Add(RetentiveAreaTable()[c].text);
        for (int i = 0; i < kRetentiveRangeCount; ++i) {
            grid->Add(new wxStaticText(this, wxID_ANY, wxString::Format(wxGetTranslation("Range%d:"), i)), 0,
                      wxALIGN_CENTER_VERTICAL);
            Row& r = rows_[i];
            r.area = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, areas, 0, wxDefaultValidator,
                                  "choice");
            r.area->SetSelection(3);  // "MB" until the load
            // The range 0 to 100 is only a start; SetRow replaces it with the limits of the row's
            // area.
            r.offset = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0,
                                      "wxSpinCtrl");
            r.count = new wxSpinCtrl(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0, 100, 0,
                                     "wxSpinCtrl");
            grid->Add(r.area, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(r.offset, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(r.count, 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(new wxButton(this, kClearFirst + i, wxGetTranslation("Clear")), 0, wxALIGN_CENTER_VERTICAL);
            // A new area changes both limits, so both are worked out again. The row index is
            // captured by value, as the loop variable is gone when the event arrives.
            r.area->Bind(wxEVT_CHOICE, [this, i](wxCommandEvent& e) {
                OnEdited();
                RecomputeLimits(i);
                e.Skip();
            });
            // A larger offset leaves less room behind it, so only the count limit has to follow.
            r.offset->Bind(wxEVT_SPINCTRL, [this, i](wxSpinEvent& e) {
                OnEdited();
                RecomputeCountLimit(i);
                e.Skip();
            });
            r.count->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent& e) {
                OnEdited();
                e.Skip();
            });
            // Button ids are consecutive, so row 2 answers to 10212; the ids after kClearFirst
            // must stay free for the remaining rows.
            Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
                SetRow(i, RetentiveRow());
                // Setting controls from code does not run the edit handlers above, so the edit is
                // reported here.
                OnEdited();
            }, kClearFirst + i);
        }
        top->Add(grid, 0, wxALL, 10);
        top->Add(MakeApplyRow(this, 150, true), 0, wxALL, 10);
        SetSizer(top);
        // Default only fills the controls; the image changes when the page is stored.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            const RetentiveRanges d = DefaultRetentiveRanges();
            for (int i = 0; i < kRetentiveRangeCount; ++i) SetRow(i, d.rows[i]);
            OnEdited();
        }, kToolDefault);
        LoadFromDocument();
        Layout();
    }

    bool LoadFromDocument() override {
        // The first row's area control stands for the whole page: it is null until CreateContent
        // has run.
        if (!rows_[0].area) return false;
        PageFlagsKeeper keep(*this);
        uint8_t record[kRetentiveRecordSize] = {};
        if (!LoadParamBlock(value, record)) return false;
        const RetentiveRanges r = DecodeRetentiveRanges(record);
        for (int i = 0; i < kRetentiveRangeCount; ++i) SetRow(i, r.rows[i]);
        return true;
    }

    bool StoreToDocument() override {
        if (!rows_[0].area) return false;
        RetentiveRanges r;
        for (int i = 0; i < kRetentiveRangeCount; ++i) {
            const int sel = rows_[i].area->GetSelection();
            // No selection (-1) or an index past the table is stored as area 0.
            r.rows[i].area = static_cast<uint8_t>(sel >= 0 && sel < kRetentiveAreaCount ? sel : 0);
            // The casts to 16 bits keep the value only while the spin limits stay within 65535.
            r.rows[i].offset = static_cast<uint16_t>(rows_[i].offset->GetValue());
            r.rows[i].count = static_cast<uint16_t>(rows_[i].count->GetValue());
        }
        uint8_t record[kRetentiveRecordSize] = {};
        EncodeRetentiveRanges(r, record);
        return StoreParamBlock(value, record);
    }

private:
    // These pointers do not own the controls, which are children of the page and go with it.
    struct Row {
        wxChoice* area = nullptr;
        wxSpinCtrl* offset = nullptr;
        wxSpinCtrl* count = nullptr;
    };

    // Each limit must be in place before the value it governs: with the starting range of 0 to
    // 100, an offset of 500 would be held at 100 if it were set before RecomputeLimits. The count
    // limit is worked out again after the offset, since it depends on it.
    void SetRow(int i, const RetentiveRow& row) {
        rows_[i].area->SetSelection(row.area);
        RecomputeLimits(i);
        rows_[i].offset->SetValue(row.offset);
        RecomputeCountLimit(i);
        rows_[i].count->SetValue(row.count);
    }
    void RecomputeLimits(int i) {
        const int area = rows_[i].area->GetSelection();
        // Without a selected area there is no limit to look up, so the old ranges stay.
        if (area < 0) return;
        rows_[i].offset->SetRange(0, RetentiveOffsetMax(area));
        // The new range may have pulled the offset inward, so the count limit is taken from the
        // control's present value.
        RecomputeCountLimit(i);
    }
    void RecomputeCountLimit(int i) {
        const int area = rows_[i].area->GetSelection();
        if (area < 0) return;
        rows_[i].count->SetRange(0, RetentiveCountMax(area, rows_[i].offset->GetValue()));
    }

    Row rows_[kRetentiveRangeCount];
};

}  // namespace

WidgetsPage* CreateRetentive(wxTreebook* book, wxImageList* images, uint32_t value, int extra) {
    return new retentiverange(book, images, value, extra, ConfigPageLabel(value));
}
