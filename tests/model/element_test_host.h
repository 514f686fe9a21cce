// The model services for the element, network and comment tests: a CPU type, a memory image of
// bits and values, the subroutines of the open project, fixed text metrics and the display
// switches.
#pragma once

#include "model/element_param.h"
#include "model/model_services.h"
#include "model/operand_values.h"
#include "model/project_host.h"
#include "model/text_metrics.h"

#include <map>
#include <set>
#include <utility>

namespace rstest {

// Plays three service roles at once. Tests write its public fields directly, and the next call
// sees the change because nothing is cached here.
class FakeLadderHost : public IProjectHost, public ITextMetrics, public IOperandValues {
public:
    // The result holds plain pointers to this host, which must outlive any scope that installs
    // them.
    ModelServices Services() {
        ModelServices s;
        s.project = this;
        s.metrics = this;
        s.values = this;
        return s;
    }

    int GetCpuType() const override { return cpuType; }
    CLadderDoc* GetDocument() const override { return document; }
    // Answers from the set, so call targets can be tested without a document.
    bool HasSubroutine(int number) const override { return subroutines.count(number) != 0; }
    int GetOperandBit(int kind, int address) const override {
        // Keys pair the operand kind with its bit address; an address never set reads as 0.
        const auto it = bits.find({kind, address});
        return it == bits.end() ? 0 : it->second;
    }
    int32_t GetOperandValue(const CElementParam& operand) const override {
        // Looks up the parsed value, so VW2 is found under {OPK_VW, 2}.
        const auto it = values.find({operand.GetKind(), operand.GetValue()});
        return it == values.end() ? 0 : it->second;
    }
    int GetLineHeight() const override { return lineHeight; }
    int GetTextWidth(const wxString& text) const override {
        // Every character is equally wide: "VW0" measures 3 * 8 = 24 by default.
        return static_cast<int>(text.length()) * charWidth;
    }
    bool ShowNetworkComment() const override { return showComment; }
    bool ShowNetworkSymbolTable() const override { return showSymbols; }
    void Beep() override { ++beeps; }

    int cpuType = 0;
    CLadderDoc* document = nullptr;
    std::set<int> subroutines;
    std::map<std::pair<int, int>, int> bits;
    std::map<std::pair<int, int>, int32_t> values;
    int lineHeight = 12;
    int charWidth = 8;
    bool showComment = true;
    bool showSymbols = true;
    int beeps = 0;
};

}  // namespace rstest
