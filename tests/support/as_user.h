// Running part of a test as an ordinary user. The tests may run as root, which passes every
// permission check; a forked child that takes a user's ids sees the checks a user sees.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace rstest {

struct UserIds {
    uid_t uid;
    gid_t gid;                  // the primary group: new files get it
    std::vector<gid_t> groups;  // the other groups the user belongs to
};

// Ids no account needs to hold: only root can make files of them, or take them.
inline constexpr uid_t kOtherUser = 47101, kSavingUser = 47102;
inline constexpr gid_t kOtherGroup = 47101, kSavingGroup = 47102, kSharedGroup = 47150;

// True when this process may take other users' ids (it runs as root).
bool CanSwitchUser();
// An ordinary user: kSavingUser in kSavingGroup and kSharedGroup when this process is root,
// else this process's own ids.
UserIds OrdinaryUser();

// Runs fn in a forked child that has taken the user's ids (only its own when not root), and
// gives back in *out the text fn returned. Fails when the child could not take the ids, or died.
::testing::AssertionResult RunAs(const UserIds& user, const std::function<std::string()>& fn,
                                 std::string* out);

// Gives a folder to everyone (rwx for all, no sticky bit), so that a user's child can save there.
void OpenToEveryone(const std::string& folder);

}  // namespace rstest
