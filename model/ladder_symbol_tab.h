// The symbol band of a network: the band below the rows that lists the symbols of the operands
// the network uses. Its geometry is here; it is painted by the ladder views.
#pragma once

#include <cstdint>

class CRung;

class CLadderSymbolTab {
public:
    explicit CLadderSymbolTab(CRung* network) : network_(network) {}
    virtual ~CLadderSymbolTab() = default;

    void SetTop(int y) { top_ = y; }
    int GetTop() const { return top_; }
    // Entries of the network's symbol list.
    int GetEntryCount() const;
    // 0 while the band is switched off or empty, else (n + 1) * (h + 2) + n + 11.
    int GetHeight() const;
    CRung* GetNetwork() const { return network_; }

private:
    CRung* network_;
    int32_t top_ = 0;
};
