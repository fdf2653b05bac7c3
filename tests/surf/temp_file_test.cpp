// The temporary file beside the triangle file: a fresh name, removed unless
// renamed onto its target, and made with the permissions any new file gets.
#include "temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder named by the process id, so separate processes stay apart and an
// entry count shows exactly what a test left behind.
class TempFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("surf_temp_file_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(TempFileTest, IsRemovedUnlessCommitted) {
  std::string target = (dir_ / "out.tri").string();
  std::string name;
  {
    // The inner scope destroys the object uncommitted, so the checks after it see what the
    // destructor did.
    surf::TempFile tmp(target);
    ASSERT_GE(tmp.fd(), 0);
    name = tmp.name();
    // Searching back from position 0 can only match at the start, so this tests the prefix and
    // leaves the ending open.
    EXPECT_EQ(name.rfind(target + ".tmp" + std::to_string(::getpid()) + "-", 0), 0u) << name;
    EXPECT_TRUE(fs::exists(name));
  }
  EXPECT_FALSE(fs::exists(name));
  EXPECT_EQ(entries(), 0u);
}

TEST_F(TempFileTest, CommitReplacesTheTargetWithTheNewPermissions) {
  std::string target = (dir_ / "out.tri").string();
  std::ofstream(target) << "old";
  // 0666 with the bits of 027 cleared is 0640, so a file kept at an owner-only 0600 would fail the
  // mode check below.
  mode_t old = ::umask(027);
  {
    surf::TempFile tmp(target);
    ASSERT_GE(tmp.fd(), 0);
    ASSERT_EQ(::write(tmp.fd(), "new", 3), 3);
    EXPECT_EQ(tmp.commit(), 0);
  }
  ::umask(old);
  std::ifstream in(target);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  // The target alone, with no temporary name left beside it.
  EXPECT_EQ(entries(), 1u);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TempFileTest, AMissingFolderIsAnErrorAndLeavesNothing) {
  surf::TempFile tmp((dir_ / "no" / "out.tri").string());
  EXPECT_LT(tmp.fd(), 0);
  EXPECT_EQ(tmp.error(), ENOENT);
  EXPECT_EQ(entries(), 0u);
}

}  // namespace
