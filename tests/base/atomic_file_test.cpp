#include "base/atomic_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

TEST(AtomicFile, WritesAndReplaces) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("first")));
    ASSERT_TRUE(WriteFileAtomic(path, std::string("second")));
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "second");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, DiscardedWriteLeavesOldFile) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    {
        CAtomicFile f;
        ASSERT_TRUE(f.Open(path));
        ASSERT_TRUE(f.Write(std::string("half")));
    }  // never committed
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(AtomicFile, UnwritableFolderFailsAndKeepsOldFile) {
    if (geteuid() == 0) {
        // root ignores permission bits; a missing folder still shows the failure path
        wxString error;
        EXPECT_FALSE(WriteFileAtomic("/nonexistent-folder/x.bin", std::string("x"), &error));
        EXPECT_FALSE(error.empty());
        return;
    }
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("a.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("old")));
    chmod(dir.path().c_str(), 0555);
    wxString error;
    EXPECT_FALSE(WriteFileAtomic(path, std::string("new"), &error));
    chmod(dir.path().c_str(), 0755);
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, &data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "old");
}

TEST(AtomicFile, ReadRefusesOversizeFile) {
    rstest::TempDir dir;
    wxString path = wxString::FromUTF8(dir.File("big.bin").c_str());
    ASSERT_TRUE(WriteFileAtomic(path, std::string("0123456789")));
    std::vector<uint8_t> data = {1};
    EXPECT_FALSE(ReadWholeFile(path, &data, 9));
    EXPECT_EQ(data.size(), 1u);
    EXPECT_TRUE(ReadWholeFile(path, &data, 10));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing").c_str(), &data));
}
