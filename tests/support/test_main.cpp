// Main of headless test programs: wxBase is initialised, no display is needed. The user's own
// folders are scratch ones for the whole run.
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <wx/init.h>

int main(int argc, char** argv) {
    rstest::ScopedUserFolders userFolders;
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer init;
    if (!init.IsOk()) {
        fprintf(stderr, "wxWidgets base library failed to initialise\n");
        return 1;
    }
    return RUN_ALL_TESTS();
}
