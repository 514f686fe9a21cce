// The password entry's key filter.
#include <gtest/gtest.h>

#include "link/password_key.h"

namespace {

TEST(PasswordKey, FiltersKeysAsThePasswordEntryNeeds) {
    using A = PasswordKeyAction;
    // The code alone does not settle the action: 'a' passes with the first two flags clear and is
    // dropped with either set, while 9 gives three different actions depending on the last two
    // flags.
    const struct {
        PasswordKeyInput key;
        A action;
    } rows[] = {
        {{'a', false, false, false, true}, A::Default},
        {{'~', false, false, false, true}, A::Default},
        {{'a', true, false, false, true}, A::Drop},
        {{'a', false, true, false, true}, A::Drop},
        {{' ', false, false, false, true}, A::Drop},
        {{3, false, false, false, true}, A::Drop},
        {{200, false, false, false, true}, A::Drop},
        {{9, false, false, true, true}, A::InsertTab},
        {{9, false, false, false, true}, A::NavigateFocus},
        {{9, false, false, false, false}, A::Default},
        {{13, false, false, false, true}, A::SendEnter},
        {{8, false, false, false, true}, A::Default},
    };
    // The message shows just the key code, which several rows share, so a failure may need the
    // actions compared as well.
    for (const auto& r : rows) EXPECT_EQ(ClassifyPasswordKey(r.key), r.action) << r.key.keyCode;
}

}  // namespace
