// Geometry of the network symbol band.
#include "model/ladder_symbol_tab.h"

#include "model/model_services.h"
#include "model/project_host.h"
#include "model/text_metrics.h"
#include "model/rung.h"

// Sizes the symbol band; without a network the entry count is zero, and so is the height.
int CLadderSymbolTab::GetEntryCount() const {
    return network_ ? static_cast<int>(network_->GetSymbolList().size()) : 0;
}

int CLadderSymbolTab::GetHeight() const {
    const int n = GetEntryCount();
    if (!ProjectHost().ShowNetworkSymbolTable() || n == 0) return 0;
    const int h = TextMetrics().GetLineHeight();
    // Three entries at line height 16 give 4 * 18 + 3 + 11 = 86.
    return (n + 1) * (h + 2) + n + 11;
}
