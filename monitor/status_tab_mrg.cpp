/*
 * Keeps a list of numbered charts and the link from each chart to the page showing it. The list
 * owns the charts and stays sorted by number, which lets a new chart take the first gap. Pages are
 * given plain pointers to their charts, so a chart is unbound from its page before it is
 * destroyed.
 */
#include "monitor/status_tab_mrg.h"

#include <wx/intl.h>

wxString CStatusTable::GetCaption() {
    const wxString id = wxString::Format(wxGetTranslation("CHT%d"), number_);
    // An unnamed chart keeps its id as its name from here on: untranslated, number 3 gives
    // "CHT3(CHT3)", and after SetName("Pumps") it gives "Pumps(CHT3)".
    if (name_.empty()) name_ = id;
    return wxString::Format(wxGetTranslation("%s(%s)"), name_, id);
}

void CStatusTable::Show(bool select) {
    if (list_ != nullptr && list_->GetViews() != nullptr) list_->GetViews()->ShowChart(this, select);
}

void CStatusTable::DetachPage() {
    if (page_ != nullptr) page_->SetStatusTable(nullptr);
}

void CStatusTable::ClosePage() {
    if (page_ == nullptr) return;
    // page_ is cleared before the call, so a page that calls back into the chart while closing
    // finds no page.
    IStatusChartPage* page = page_;
    page_ = nullptr;
    page->RequestClose();
}

CStatusTabMrg::~CStatusTabMrg() {
    for (auto& chart : charts_) chart->DetachPage();
}

void CStatusTabMrg::Reset() {
    // Pages still bound to old charts must not keep their pointers.
    for (auto& chart : charts_) chart->DetachPage();
    charts_.clear();
    charts_.push_back(std::make_unique<CStatusTable>(this, 0));
}

CStatusTable* CStatusTabMrg::NewTable() {
    int number = 0;
    size_t at = 0;
    // Charts are kept in number order: the first gap is the lowest free number.
    while (at < charts_.size() && charts_[at]->GetNumber() == number) {
        ++at;
        ++number;
    }
    while (at < charts_.size() && charts_[at]->GetNumber() < number) ++at;
    auto chart = std::make_unique<CStatusTable>(this, number);
    CStatusTable* raw = chart.get();
    charts_.insert(charts_.begin() + static_cast<std::ptrdiff_t>(at), std::move(chart));
    return raw;
}

void CStatusTabMrg::DeleteTable(CStatusTable* chart) {
    const int index = IndexOf(chart);
    if (index < 0) return;
    // Unbinding comes first because the close is only requested below, and the page may outlive
    // the chart.
    chart->DetachPage();
    chart->ClosePage();
    charts_.erase(charts_.begin() + index);
}

int CStatusTabMrg::IndexOf(const CStatusTable* chart) const {
    for (size_t i = 0; i < charts_.size(); ++i)
        if (charts_[i].get() == chart) return static_cast<int>(i);
    return -1;
}

void CStatusTabMrg::ShowAll(CStatusTable* current) {
    for (auto& chart : charts_) chart->Show(false);
    if (current != nullptr) current->Show(true);
}

void CStatusTabMrg::Close() {
    // The charts stay in the list, so ShowAll can give them pages again.
    for (auto& chart : charts_) {
        chart->DetachPage();
        chart->SetPage(nullptr);
    }
    if (views_ != nullptr) views_->CloseView();
}

void CStatusTabMrg::Clear() {
    Close();
    charts_.clear();
}

CStatusTable* CStatusTabMrg::GetTable(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return charts_[static_cast<size_t>(index)].get();
}
