/*
 * Checks the model's service accessors with an empty set installed and with nested sets. Each test
 * installs ModelServices values through CScopedModelServices objects, and the accessors then
 * answer from the innermost scope still alive. With nothing set, the accessors used here still
 * return usable objects that give fixed defaults.
 */
#include "model/model_services.h"

#include "model/element_param.h"
#include "model/operand_values.h"
#include "model/project_host.h"
#include "model/text_metrics.h"

#include <gtest/gtest.h>

namespace {

struct CpuHost : IProjectHost {
    explicit CpuHost(int cpu) : cpu(cpu) {}
    int GetCpuType() const override { return cpu; }
    int cpu;
};

ModelServices WithProject(IProjectHost* project) {
    ModelServices s;
    s.project = project;
    return s;
}

TEST(ModelServices, WithoutAWindowEachServiceAnswersItsDefault) {
    CScopedModelServices none{ModelServices()};
    EXPECT_EQ(ProjectHost().GetCpuType(), 0);
    EXPECT_EQ(ProjectHost().GetDocument(), nullptr);
    EXPECT_FALSE(ProjectHost().HasSubroutine(0));
    EXPECT_TRUE(ProjectHost().ShowNetworkComment());
    EXPECT_TRUE(ProjectHost().ShowNetworkSymbolTable());
    EXPECT_FALSE(ProjectHost().ClipboardHasLadderData());
    EXPECT_EQ(TextMetrics().GetLineHeight(), 14);
    // Three characters give 21, which is 7 for each.
    EXPECT_EQ(TextMetrics().GetTextWidth("abc"), 21);
    EXPECT_EQ(OperandValues().GetOperandBit(0, 0), 0);
    const CElementParam operand(16, nullptr);
    EXPECT_EQ(OperandValues().GetOperandValue(operand), 0);
    EXPECT_TRUE(OperandValues().FormatOperandValue(operand).empty());
}

TEST(ModelServices, ScopesRestoreTheSetBeforeThem) {
    CpuHost outerHost(3), innerHost(5);
    CScopedModelServices outer(WithProject(&outerHost));
    {
        CScopedModelServices inner(WithProject(&innerHost));
        EXPECT_EQ(ProjectHost().GetCpuType(), 5);
    }
    // The inner scope has ended, so the outer host answers again.
    EXPECT_EQ(ProjectHost().GetCpuType(), 3);
}

}  // namespace
