// The static IPv4 addresses of a data-centre upload channel: the rows of its list, the text the
// entry dialog takes, and the cap at what the channel's address group holds.
#pragma once

#include "cfgtool/report_list_model.h"

#include <cstdint>

enum {
    kMaxStaticIps = 8,  // addresses an IP/DNS group holds
    kMenuIpAdd = 6088,
    kMenuIpEdit = 6089,
    kMenuIpDelete = 6090,
    kMenuIpClearAll = 6091,
    kMenuIpSort = 6092,
};

// An address typed in the entry dialog: blanks around it dropped, then a dotted address.
bool ParseStaticIpEntry(const wxString& text, uint32_t* out);

class IpAddressListModel : public VectorListModel<uint32_t> {
public:
    IpAddressListModel() { SetDeleteScope(DeleteScope::kCurrent); }

    // The machine's largest number of data centres; never more than the group holds.
    void SetMaxCount(int count);
    int MaxCount() const { return maxCount_; }

    std::vector<Column> Columns() const override;
    wxString CellText(size_t row, size_t column) const override;
    std::vector<ListMenuItem> MenuItems() const override;
    bool CanAdd() const override { return RowCount() < static_cast<size_t>(maxCount_); }

protected:
    bool CanSortColumn(size_t column) const override { return column == 1; }
    void SortRows(size_t, bool ascending) override {
        SortBy(ascending, [](uint32_t v) { return v; });
    }

private:
    int maxCount_ = kMaxStaticIps;
};
