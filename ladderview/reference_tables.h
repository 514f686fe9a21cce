// The monitor's reference views as the editor's project tree sees them; below both, since the
// tree reads it and the monitor's windows implement it.
#pragma once

#include <wx/string.h>

#include <vector>

// The status charts and memory tables of the online monitor and the cross reference, as the
// project tree lists and opens them. The monitor implements it; without one the tree shows no
// charts or tables and their commands do nothing.
class IReferenceTables {
public:
    virtual ~IReferenceTables() = default;
    struct Entry {
        void* object = nullptr;
        wxString caption;
    };
    virtual std::vector<Entry> StatusCharts() const { return {}; }
    virtual std::vector<Entry> MemoryTables() const { return {}; }
    // A new chart under the lowest unused number (its position in the list), null when none.
    virtual void* NewStatusChart(int* position) { return nullptr; }
    virtual void DeleteStatusChart(void* chart) {}
    virtual void ShowStatusCharts(void* selected) {}
    // Asks for area, range and format; null when the user cancels.
    virtual void* NewMemoryTable() { return nullptr; }
    virtual void DeleteMemoryTable(void* table) {}
    virtual void ShowMemoryTables(void* selected) {}
    // The table keeps the id of its tree node.
    virtual void SetMemoryTableNode(void* table, void* nodeId) {}
    virtual wxString CaptionOf(void* object) const { return wxString(); }
    virtual void ShowCrossReference() {}
};
