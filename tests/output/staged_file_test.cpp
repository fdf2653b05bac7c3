/*
 * Runs StagedFile on real temporary folders and checks what a reader of the output path sees
 * before and after a run ends. The usual path is to open a name, write text to the staged
 * descriptor, then commit, discard or simply destroy the object, and afterwards compare content,
 * mode and the names in the folder. Inner blocks end the object's life where its destructor must
 * have run before the checks. The umask, the mount and the FIFO's reader thread are state outside
 * the object, so the order in which they are set up and ended matters.
 */
#include "output/staged_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::listing;
using testing::readFile;

// A failed assertion returns from this helper only, and the calling test goes on. A short write is
// a failure too, as the count must equal the text's length.
void writeText(const StagedFile& file, const std::string& text) {
  ASSERT_GE(file.descriptor(), 0);
  ASSERT_EQ(::write(file.descriptor(), text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

// The status starts zeroed, so a path that stat cannot read gives mode 0. The mask drops the file
// type but keeps setuid, setgid and sticky beside the permissions.
mode_t modeOf(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Sets the umask for one scope.
class Umask {
 public:
  // umask() returns the mask it replaces, which the destructor puts back. The mask belongs to the
  // whole process, so one left behind would change the modes of files that later tests create.
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(StagedFile, EarlierFileStaysUntilTheCommit) {
  enum class End { Commit, Discard, DestroyOnly };
  struct Case {
    const char* name;
    End end;
    std::string after;
  };
  const Case cases[] = {
      {"committed", End::Commit, "new"},
      {"discarded", End::Discard, "old"},
      {"dropped without a commit (a failed run)", End::DestroyOnly, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    testing::writeFile(dir / "w.wrl.gz", "old");
    ::chmod((dir / "w.wrl.gz").c_str(), 0604);
    {
      // The enclosing block destroys the object before the final checks; in the DestroyOnly case
      // the destructor alone has to drop the staged text.
      StagedFile file = StagedFile::open((dir / "w.wrl.gz").string());
      writeText(file, "new");
      EXPECT_EQ(readFile(dir / "w.wrl.gz"), "old");
      // Held in a file without a name: nothing a kill could leave behind.
      EXPECT_EQ(file.temporaryPath(), "");
      EXPECT_EQ(listing(dir.path()), std::set<std::string>{"w.wrl.gz"});
      if (c.end == End::Commit) {
        EXPECT_TRUE(file.commit());
      } else if (c.end == End::Discard) {
        file.discard();
      }
    }
    EXPECT_EQ(readFile(dir / "w.wrl.gz"), c.after);
    // An ordinary create under umask 022 would give 0644, so 0604 after a commit means the mode
    // was carried over from the earlier file.
    EXPECT_EQ(modeOf(dir / "w.wrl.gz"), 0604u);
    EXPECT_EQ(listing(dir.path()), std::set<std::string>{"w.wrl.gz"});
  }
}

TEST(StagedFile, NewFileGetsTheModeOfAnOrdinaryCreate) {
  for (mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}, mode_t{077}}) {
    SCOPED_TRACE(mask);
    testing::TempDir dir;
    // Set before the open and held past the commit, so the staged file and the plain one below are
    // made under the same mask.
    Umask scope(mask);
    StagedFile file = StagedFile::open((dir / "w.wrl.gz").string());
    writeText(file, "new");
    ASSERT_TRUE(file.commit());
    // The expected mode comes from a real create: 0666 less the mask, so 022 gives 0644, 027 gives
    // 0640 and 077 gives 0600.
    int plain = ::open((dir / "plain").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    ::close(plain);
    EXPECT_EQ(modeOf(dir / "w.wrl.gz"), modeOf(dir / "plain"));
    EXPECT_EQ(readFile(dir / "w.wrl.gz"), "new");
  }
}

// A link stays a link: the file it leads to is replaced, from beside it.
TEST(StagedFile, LinkedOutputReplacesTheFileItLeadsTo) {
  struct Case {
    const char* name;
    bool targetExists;
  };
  for (const Case& c : {Case{"an existing file", true}, Case{"a link that leads nowhere yet", false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir dir;
    fs::create_directories(dir / "worlds" / "kept");
    fs::create_directory(dir / "links");
    if (c.targetExists) testing::writeFile(dir / "worlds" / "kept" / "w.wrl.gz", "old");
    // Each relative target is resolved from the folder of its own link: links/first leads to
    // worlds/second, and that to worlds/kept/w.wrl.gz.
    fs::create_symlink("../worlds/second", dir / "links" / "first");
    fs::create_symlink("kept/w.wrl.gz", dir / "worlds" / "second");
    StagedFile file = StagedFile::open((dir / "links" / "first").string());
    writeText(file, "new");
    ASSERT_TRUE(file.commit());
    // A rename onto the name that was opened would have put a regular file in the link's place.
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "first"));
    EXPECT_TRUE(fs::is_symlink(dir / "worlds" / "second"));
    EXPECT_EQ(readFile(dir / "worlds" / "kept" / "w.wrl.gz"), "new");
    EXPECT_EQ(listing(dir / "worlds" / "kept"), std::set<std::string>{"w.wrl.gz"});
  }
}

// What cannot be replaced by a rename (a pipe, a device, what /proc's links
// lead to, such as the open file behind /dev/stdout even when that is a
// regular file) is written in place, but only by the commit: until then it
// gets nothing, and a discard gives it nothing at all.
TEST(StagedFile, WhatCannotBeReplacedIsWrittenInPlaceByTheCommit) {
  for (bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "discarded");
    testing::TempDir dir;
    {
      SCOPED_TRACE("a FIFO");
      ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
      std::string got;
      // Opening a FIFO to read blocks until a writer opens it, so the read needs a thread of its
      // own.
      std::thread reader([&] { got = readFile(dir / "fifo"); });
      {
        StagedFile file = StagedFile::open((dir / "fifo").string());
        writeText(file, "through");
        if (committed) {
          EXPECT_TRUE(file.commit());
        }
      }
      // The reader ends only when the FIFO has been opened for writing and closed again, even if
      // nothing was committed. The join therefore comes after the staged file's block, and it also
      // makes got ready to read here.
      reader.join();
      EXPECT_EQ(got, committed ? "through" : "");
      EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    }
    {
      SCOPED_TRACE("a device");
      StagedFile file = StagedFile::open("/dev/null");
      writeText(file, "gone");
      if (committed) {
        EXPECT_TRUE(file.commit());
      }
      // Still a device: a rename would have left a regular file under this name.
      EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    {
      SCOPED_TRACE("an open file named through /proc");
      testing::writeFile(dir / "captured", "earlier text");
      // Opened without O_TRUNC, so the earlier text is still there for the check before the
      // commit.
      int fd = ::open((dir / "captured").c_str(), O_WRONLY);
      ASSERT_GE(fd, 0);
      {
        StagedFile file = StagedFile::open("/proc/self/fd/" + std::to_string(fd));
        EXPECT_EQ(file.temporaryPath(), "");
        writeText(file, "in place");
        EXPECT_EQ(readFile(dir / "captured"), "earlier text");
        if (committed) {
          EXPECT_TRUE(file.commit());
        }
      }
      ::close(fd);
      // The new text is shorter, 8 characters against 12, so the commit must also cut off the old
      // tail; otherwise "in placetext" would be read.
      EXPECT_EQ(readFile(dir / "captured"), committed ? "in place" : "earlier text");
      EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"captured", "fifo"}));
    }
  }
}

// A mount of its own of a folder, through bindfs (FUSE), which has no unnamed
// files; unmounted at the end.
class BindMount {
 public:
  BindMount(const fs::path& from, const fs::path& at) : at_(at) {
    fs::create_directories(at);
    std::string command = "bindfs '" + from.string() + "' '" + at.string() + "' 2>/dev/null";
    // A missing bindfs also makes the shell return a nonzero status, so it counts as not mounted
    // and the test is skipped.
    mounted_ = std::system(command.c_str()) == 0;
  }
  ~BindMount() {
    if (mounted_) std::system(("fusermount -u '" + at_.string() + "' 2>/dev/null").c_str());
  }
  // A copy would unmount the folder a second time, or while the first object still needs it.
  BindMount(const BindMount&) = delete;
  BindMount& operator=(const BindMount&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

// Where the file system has no unnamed files, the world is staged under a
// temporary name in the folder, and replaces the file only by the commit.
TEST(StagedFile, WithoutUnnamedFilesATemporaryNameStandsIn) {
  testing::TempDir dir;
  fs::create_directory(dir / "real");
  // Declared after dir, so it is destroyed first and the folder is unmounted before the TempDir
  // ends.
  BindMount mount(dir / "real", dir / "fuse");
  if (!mount.mounted()) GTEST_SKIP() << "bindfs cannot mount here (apt-get install bindfs; needs /dev/fuse)";
  testing::writeFile(dir / "fuse" / "w.wrl.gz", "old");
  ::chmod((dir / "fuse" / "w.wrl.gz").c_str(), 0604);
  // The dropped pass comes first: it must leave "old" in place, which the committed pass then
  // expects to find.
  for (bool committed : {false, true}) {
    SCOPED_TRACE(committed ? "committed" : "dropped");
    {
      StagedFile file = StagedFile::open((dir / "fuse" / "w.wrl.gz").string());
      writeText(file, "new");
      ASSERT_NE(file.temporaryPath(), "");
      // A rename works only within one file system, so the temporary name has to be beside the
      // file it will replace.
      EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), dir / "fuse");
      EXPECT_EQ(listing(dir / "fuse"),
                (std::set<std::string>{"w.wrl.gz", fs::path(file.temporaryPath()).filename()}));
      EXPECT_EQ(readFile(dir / "fuse" / "w.wrl.gz"), "old");
      if (committed) {
        EXPECT_TRUE(file.commit());
      }
    }
    EXPECT_EQ(readFile(dir / "fuse" / "w.wrl.gz"), committed ? "new" : "old");
    EXPECT_EQ(modeOf(dir / "fuse" / "w.wrl.gz"), 0604u);
    EXPECT_EQ(listing(dir / "fuse"), std::set<std::string>{"w.wrl.gz"});
  }
}

TEST(StagedFile, OpenThatCannotBeDoneLeavesNothing) {
  testing::TempDir dir;
  fs::create_directory(dir / "folder");
  // A parent folder that does not exist, a folder in the file's place, and the same folder with a
  // trailing slash, which the empty last part adds.
  for (const fs::path& path : {dir / "missing" / "w.wrl.gz", dir / "folder", dir / "folder" / ""}) {
    SCOPED_TRACE(path);
    StagedFile file = StagedFile::open(path.string());
    EXPECT_LT(file.descriptor(), 0);
    // A commit after a failed open has to report failure, not success with nothing written.
    EXPECT_FALSE(file.commit());
  }
  EXPECT_EQ(listing(dir.path()), std::set<std::string>{"folder"});
  EXPECT_TRUE(listing(dir / "folder").empty());
}

}  // namespace
}  // namespace molworld
