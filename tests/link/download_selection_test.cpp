// Check-box rules of the download selection and the selection bits after OK and Cancel.
#include "link/download_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A click script: 'p' toggles parameters, 'g' the program, 's' the source; the selection after OK.
struct SelectionCase {
    bool forced;
    const char* clicks;
    int selection;
};

void Click(CDownLoadObjSelModel* model, char box) {
    switch (box) {
    case 'p': model->SetParamChecked(!model->IsParamChecked()); break;
    case 'g': model->SetProgramChecked(!model->IsProgramChecked()); break;
    case 's': model->SetSourceChecked(!model->IsSourceChecked()); break;
    }
}

}  // namespace

TEST(DownloadSelection, OkTurnsTheBoxesIntoBits) {
    const SelectionCase cases[] = {
        {false, "", kDownloadProgram},
        {false, "p", kDownloadParameters | kDownloadProgram},
        {false, "ps", kDownloadParameters | kDownloadProgram | kDownloadSource},
        {false, "g", 0},                 // nothing ticked
        {false, "sg", 0},                // unticking the program drops the source
        {false, "sgg", kDownloadProgram},  // and ticking it again leaves the source unticked
        {false, "gs", 0},                // source cannot be ticked without the program
        {false, "pg", kDownloadParameters},
        {true, "", kDownloadParameters | kDownloadProgram},
        {true, "pg", kDownloadParameters | kDownloadProgram},  // fixed in forced mode
        {true, "s", kDownloadParameters | kDownloadProgram | kDownloadSource},
    };
    for (const SelectionCase& c : cases) {
        CDownLoadObjSelModel model(c.forced);
        for (const char* p = c.clicks; *p; ++p)
            Click(&model, *p);
        EXPECT_EQ(model.GetSelection(), 0) << "before OK: " << c.clicks;
        model.Accept();
        EXPECT_EQ(model.GetSelection(), c.selection) << (c.forced ? "forced " : "") << c.clicks;
        EXPECT_EQ(model.IsNothingSelected(), c.selection == 0);
        EXPECT_EQ(model.IsParamChecked(), (c.selection & kDownloadParameters) != 0) << c.clicks;
        EXPECT_EQ(model.IsProgramChecked(), (c.selection & kDownloadProgram) != 0) << c.clicks;
        EXPECT_EQ(model.IsSourceChecked(), (c.selection & kDownloadSource) != 0) << c.clicks;
    }
}

TEST(DownloadSelection, ProgramBoxEnablesTheSourceBox) {
    CDownLoadObjSelModel model(false);
    EXPECT_TRUE(model.IsProgramChecked());
    EXPECT_TRUE(model.IsSourceEnabled());
    ASSERT_TRUE(model.SetSourceChecked(true));
    ASSERT_TRUE(model.SetProgramChecked(false));
    EXPECT_FALSE(model.IsSourceChecked());
    EXPECT_FALSE(model.IsSourceEnabled());
    EXPECT_FALSE(model.SetSourceChecked(true));
    ASSERT_TRUE(model.SetProgramChecked(true));
    EXPECT_TRUE(model.IsSourceEnabled());
    EXPECT_FALSE(model.IsSourceChecked());
}

TEST(DownloadSelection, ForcedModeFixesParametersAndProgram) {
    CDownLoadObjSelModel model(true);
    EXPECT_TRUE(model.IsParamChecked());
    EXPECT_TRUE(model.IsProgramChecked());
    EXPECT_FALSE(model.IsParamEnabled());
    EXPECT_FALSE(model.IsProgramEnabled());
    EXPECT_TRUE(model.IsSourceEnabled());
    EXPECT_FALSE(model.SetParamChecked(false));
    EXPECT_FALSE(model.SetProgramChecked(false));
    EXPECT_TRUE(model.IsParamChecked());
    EXPECT_TRUE(model.IsProgramChecked());
}

TEST(DownloadSelection, CancelLeavesNothingSelected) {
    CDownLoadObjSelModel model(true);
    model.SetSourceChecked(true);
    // Cancel is simply not calling Accept.
    EXPECT_TRUE(model.IsNothingSelected());
    EXPECT_EQ(model.GetSelection(), 0);
}
