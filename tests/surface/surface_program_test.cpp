// Which surf a SURFACE conversion starts and how: the built binary (or a
// copy of it in a folder of its own) in a fresh working directory, with
// stand-in surf scripts that record how they were run.
#include "surface/surface_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Records how it was called: its own name as run, then its arguments.
void installRecordingSurf(const fs::path& at) {
  testing::writeFile(at, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > ran.txt\n");
  ::chmod(at.c_str(), 0755);
}

class SurfaceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work = dir / "work";
    fs::create_directory(work);
    testing::writeFile(work / "one.pdb", testing::atomLine(" CA ", 1, 2, 3) + "END\n");
    molworld = testing::copyMolworld(dir / "bin");
  }

  testing::TempDir dir;
  fs::path work;
  fs::path molworld;  // a copy, in a folder where a surf may be installed beside it
};

TEST_F(SurfaceProgramTest, LocalSurfFirstThenTheOneBesideMolworldNeverThePath) {
  const std::string args = "-W\n1\ntmp4surf\n";
  const std::string beside = (dir / "bin" / "surf").string();
  struct Case {
    const char* name;
    bool local, installed, onPath;
    std::string ran;  // what the surf that ran recorded; empty: none ran
    std::string err;
  };
  std::vector<Case> cases = {
      {"./surf alone", true, false, false, "./surf\n" + args, ""},
      {"./surf before the installed one", true, true, false, "./surf\n" + args, ""},
      {"the installed one when there is no ./surf", false, true, false, beside + "\n" + args, ""},
      {"none: a surf on the PATH is not used", false, false, true, "",
       "molworld: cannot run " + beside + ": No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(work / "surf");
    fs::remove(dir / "bin" / "surf");
    fs::remove(work / "ran.txt");
    if (c.local) installRecordingSurf(work / "surf");
    if (c.installed) installRecordingSurf(dir / "bin" / "surf");
    fs::create_directories(dir / "path");
    installRecordingSurf(dir / "path" / "surf");
    auto result = testing::runProgram("/bin/sh",
                                      {"-c", "export PATH=\"$1:$PATH\"; exec \"$0\" one.pdb w.wrl.gz 4",
                                       molworld.string(), (dir / "path").string()},
                                      work);
    EXPECT_EQ(readFile(work / "ran.txt"), c.ran);
    EXPECT_EQ(result.err, c.err);
    // The recording surf writes no triangles.
    EXPECT_NE(result.out.find("Surf error.\nERROR: Trouble with surface program.\n"), std::string::npos)
        << result.out;
  }
}

// ./surf runs only when it is a program the caller may trust as their own:
// a regular file (or a link of theirs to one), executable, owned by the
// caller or root and writable by no one else. Otherwise the surf beside
// molworld runs, and one line says why ./surf was passed over: a surf
// planted in a folder open to others never runs as the caller.
TEST_F(SurfaceProgramTest, LocalSurfThatOthersMayHaveWrittenIsPassedOver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give ./surf to another user";
  constexpr uid_t kNobody = 65534;
  const std::string args = "-W\n1\ntmp4surf\n";
  const std::string beside = (dir / "bin" / "surf").string();
  const std::string passing = "molworld: passing over ./surf: ";
  const std::string running = "; running " + beside + "\n";
  struct Case {
    const char* name;
    std::function<void()> plant;
    std::string why;  // empty: ./surf runs
  };
  auto planted = [&](mode_t mode, uid_t owner, gid_t group) {
    return [=, this] {
      installRecordingSurf(work / "surf");
      ASSERT_EQ(::chown((work / "surf").c_str(), owner, group), 0);
      ASSERT_EQ(::chmod((work / "surf").c_str(), mode), 0);
    };
  };
  auto linked = [&](uid_t owner) {
    return [=, this] {
      installRecordingSurf(dir / "good-surf");
      fs::create_symlink(dir / "good-surf", work / "surf");
      ASSERT_EQ(::lchown((work / "surf").c_str(), owner, owner), 0);
    };
  };
  std::vector<Case> cases = {
      {"root's, 0755", planted(0755, 0, 0), ""},
      {"a link of the caller's to such a program", linked(::geteuid()), ""},
      {"a folder (the checkout's surf/)", [&] { fs::create_directory(work / "surf"); }, "it is a folder"},
      {"not executable", planted(0644, 0, 0), "it is not executable"},
      {"writable by all", planted(0757, 0, 0), "others may write it"},
      {"writable by its group", planted(0775, 0, 0), "others may write it"},
      {"owned by nobody", planted(0755, kNobody, kNobody), "it belongs to another user"},
      {"a link planted by nobody", linked(kNobody), "it is a link of another user"},
      {"a link to nothing", [&] { fs::create_symlink("nowhere", work / "surf"); }, "it is a link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work / "surf");
    fs::remove(dir / "good-surf");
    fs::remove(work / "ran.txt");
    installRecordingSurf(dir / "bin" / "surf");
    c.plant();
    auto result = testing::runProgram(molworld, {"one.pdb", "w.wrl.gz", "4"}, work);
    if (c.why.empty()) {
      EXPECT_EQ(readFile(work / "ran.txt"), "./surf\n" + args);
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_EQ(readFile(work / "ran.txt"), beside + "\n" + args);
      EXPECT_EQ(result.err, passing + c.why + running);
    }
  }
}

// The README's SURFACE command, run from the root of a checkout, whose
// surf/ folder holds surf's sources: the surf built beside molworld runs.
TEST_F(SurfaceProgramTest, ReadmeSurfaceCommandRunsFromTheCheckoutRoot) {
  const std::string surf = SURF_BIN;
  if (surf.empty()) GTEST_SKIP() << "the surf program is not built in this tree";
  const fs::path checkout = dir / "checkout";
  fs::create_directories(checkout / "surf" / "src");
  fs::create_directories(checkout / "examples");
  fs::copy_file(fs::path(SOURCE_DIR) / "examples" / "1ubq.pdb", checkout / "examples" / "1ubq.pdb");
  testing::copyMolworld(checkout / "build");
  fs::copy_file(surf, checkout / "build" / "surf");
  auto result = testing::runProgram((checkout / "build" / "molworld").string(),
                                    {"examples/1ubq.pdb", "../w.wrl.gz", "4"}, checkout);
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_NE(result.out.find("Successful conversion.\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.err, "molworld: passing over ./surf: it is a folder; running " +
                            (checkout / "build" / "surf").string() + "\n");
  EXPECT_NE(testing::readGzipFile(dir / "w.wrl.gz").find("IndexedFaceSet"), std::string::npos);
}

TEST_F(SurfaceProgramTest, SurfThatCannotStartIsNamedOnStandardError) {
  // The surf beside molworld, executable but no program the system can run.
  testing::writeFile(dir / "bin" / "surf", "not a program\n");
  ::chmod((dir / "bin" / "surf").c_str(), 0755);
  auto result = testing::runProgram(molworld, {"one.pdb", "w.wrl.gz", "4"}, work);
  EXPECT_EQ(result.err, "molworld: cannot run " + (dir / "bin" / "surf").string() + ": Exec format error\n");
  EXPECT_NE(result.out.find("Surf error.\nERROR: Trouble with surface program.\n"), std::string::npos);
  EXPECT_EQ(result.exitCode, 2);
}

// No shell between molworld and surf, and surf in a process group of its
// own, so that a stop can end all of it and nothing else.
TEST_F(SurfaceProgramTest, SurfIsMolworldsOwnChildInItsOwnGroup) {
  testing::writeFile(work / "surf",
                     "#!/bin/sh\n"
                     "cat /proc/$PPID/comm > parent.txt\n"
                     "cut -d ' ' -f 5 /proc/$$/stat > group.txt\n"
                     "echo $$ > self.txt\n");
  ::chmod((work / "surf").c_str(), 0755);
  testing::runProgram(molworld, {"one.pdb", "w.wrl.gz", "4"}, work);
  EXPECT_EQ(readFile(work / "parent.txt"), "molworld\n");
  EXPECT_EQ(readFile(work / "group.txt"), readFile(work / "self.txt"));
}

TEST(SurfaceProgramEnd, ToldFromTheWaitStatus) {
  struct Case {
    const char* name;
    int status;
    SurfaceProgramEnd end;
  };
  const Case cases[] = {
      {"exit 0", 0 << 8, SurfaceProgramEnd::Exited},
      {"exit 1", 1 << 8, SurfaceProgramEnd::Exited},
      {"exit 128", 128 << 8, SurfaceProgramEnd::Exited},
      {"a wrapper's exit 137 (SIGKILL)", 137 << 8, SurfaceProgramEnd::Killed},
      {"exit 255", 255 << 8, SurfaceProgramEnd::Exited},
      {"SIGSEGV", SIGSEGV, SurfaceProgramEnd::Killed},
      {"SIGTERM", SIGTERM, SurfaceProgramEnd::Killed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(surfaceProgramEnd(c.status), c.end);
  }
}

}  // namespace
}  // namespace molworld
