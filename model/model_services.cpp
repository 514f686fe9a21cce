// The installed model services and their defaults.
#include "model/model_services.h"

#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/operand_values.h"
#include "model/project_host.h"
#include "model/text_metrics.h"

namespace {

// Keeps one set of service pointers and hands out references, with a static default object
// standing in for each null pointer. The pointers are stored as given, so a service must outlive
// its installation.
ModelServices g_services;

}  // namespace

IProjectHost& ProjectHost() {
    static IProjectHost fallback;
    return g_services.project != nullptr ? *g_services.project : fallback;
}

ITextMetrics& TextMetrics() {
    static ITextMetrics fallback;
    return g_services.metrics != nullptr ? *g_services.metrics : fallback;
}

IOperandValues& OperandValues() {
    static IOperandValues fallback;
    return g_services.values != nullptr ? *g_services.values : fallback;
}

ModelServices SetModelServices(const ModelServices& services) {
    // Copied before the overwrite so that CScopedModelServices can restore it; nested scopes must
    // end in reverse order.
    const ModelServices previous = g_services;
    g_services = services;
    return previous;
}

bool IProjectHost::HasSubroutine(int number) const {
    const CLadderDoc* doc = GetDocument();
    // No document or no manager means no subroutine.
    const CladderManager* blocks = doc ? doc->GetLadderManager() : nullptr;
    return blocks && blocks->FindBlock(2, number) != nullptr;
}
