// The project's status charts: numbered, named tables the user lays addresses out in. They live
// while the project is open and are not stored; each is shown as one page of the "status" work
// window, which this list reaches through a small interface.
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class CLadderDoc;
class CStatusTable;

// What a page of the status window offers the chart it shows.
class IStatusChartPage {
public:
    virtual ~IStatusChartPage() = default;
    // Binds the page to a chart; null unbinds it.
    virtual void SetStatusTable(CStatusTable* chart) = 0;
    // Asks the work window to close the page (posted, so the caller may still use it).
    virtual void RequestClose() = 0;
};

// The "status" work window as the charts see it: found or created on demand.
class IStatusChartViews {
public:
    virtual ~IStatusChartViews() = default;
    virtual void ShowChart(CStatusTable* chart, bool select) = 0;
    // Closes the window when one is open.
    virtual void CloseView() = 0;
};

class CStatusTabMrg;

class CStatusTable {
public:
    CStatusTable(CStatusTabMrg* list, int number) : list_(list), number_(number) {}
    virtual ~CStatusTable() = default;
    CStatusTable(const CStatusTable&) = delete;
    CStatusTable& operator=(const CStatusTable&) = delete;

    int GetNumber() const { return number_; }
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }
    // "name(CHTn)"; an empty name becomes "CHTn" the first time.
    wxString GetCaption();

    // Shows the chart in the status window (created when missing); select brings its page up.
    void Show(bool select);
    void SetPage(IStatusChartPage* page) { page_ = page; }
    IStatusChartPage* GetPage() const { return page_; }
    // Unbinds the page from the chart; the page stays.
    void DetachPage();
    // Has the page closed and forgets it.
    void ClosePage();
    CStatusTabMrg* GetList() const { return list_; }

private:
    CStatusTabMrg* list_;
    int number_;
    wxString name_;
    IStatusChartPage* page_ = nullptr;
};

class CStatusTabMrg {
public:
    explicit CStatusTabMrg(CLadderDoc* document) : document_(document) {}
    virtual ~CStatusTabMrg();
    CStatusTabMrg(const CStatusTabMrg&) = delete;
    CStatusTabMrg& operator=(const CStatusTabMrg&) = delete;

    CLadderDoc* GetDocument() const { return document_; }
    void SetViews(IStatusChartViews* views) { views_ = views; }
    IStatusChartViews* GetViews() const { return views_; }

    // A new or opened project: one chart, number 0 (charts left over are unbound and deleted).
    void Reset();
    // A chart under the lowest free number, placed in number order.
    CStatusTable* NewTable();
    // Closes the chart's page and deletes the chart; nothing for a chart not in the list.
    void DeleteTable(CStatusTable* chart);
    int IndexOf(const CStatusTable* chart) const;
    // Every chart gets a page; `current` (may be null) is brought up.
    void ShowAll(CStatusTable* current);
    // Unbinds every page and closes the status window.
    void Close();
    // Close, then deletes every chart (project closed).
    void Clear();

    int GetCount() const { return static_cast<int>(charts_.size()); }
    CStatusTable* GetTable(int index) const;

private:
    CLadderDoc* document_;
    IStatusChartViews* views_ = nullptr;
    std::vector<std::unique_ptr<CStatusTable>> charts_;
};
