// The command line as molworld runs it: the built binary in a fresh directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mesh_stats.h"
#include "version.h"

namespace {

namespace fs = std::filesystem;

class SurfCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("surf_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
  std::string read(const std::string& name) {
    std::ifstream in(dir_ / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs surf with `args` inside the directory; returns the exit status.
  int run(const std::string& args) {
    std::string cmd = "cd '" + dir_.string() + "' && '" SURF_EXE "' " + args + " >out.txt 2>err.txt";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  bool exists(const std::string& name) { return fs::exists(dir_ / name); }

  fs::path dir_;
};

TEST_F(SurfCli, WritesClosedSortedMeshAsMolworldAsksForIt) {
  write("tmp4surf", "0 0.91 0 0 0\n1 0.75 1.3 0.2 0\n2 0.65 2.1 1.1 0.3\n3 1.09 -1 1 1\n");
  ASSERT_EQ(run("-W 1 tmp4surf"), 0) << read("err.txt");
  EXPECT_EQ(read("out.txt"), "");
  MeshStats s = meshStats(read("tmp4surf.tri"));
  EXPECT_TRUE(s.closed());
  EXPECT_EQ(s.euler(), 2);
  EXPECT_TRUE(s.sortedByAtom);
  EXPECT_EQ(s.degenerate, 0);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

TEST_F(SurfCli, EmptyInputGivesEmptyTriangleFile) {
  write("empty", "\n\n");
  ASSERT_EQ(run("empty"), 0);
  ASSERT_TRUE(exists("empty.tri"));
  EXPECT_EQ(read("empty.tri"), "");
}

TEST_F(SurfCli, BadInputFailsWithOneLineAndNoTriangleFile) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* stderrStart;
  };
  const Case cases[] = {
      {"bad line", "0 1 0 0 0\n1 1 0 0\n", "surf: in:2: expected 5 numbers"},
      {"missing file", nullptr, "surf: in: cannot read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "in");
    if (c.text) write("in", c.text);
    EXPECT_EQ(run("in"), 1);
    std::string err = read("err.txt");
    EXPECT_EQ(err.rfind(c.stderrStart, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_FALSE(exists("in.tri"));
  }
}

// A run that cannot finish its triangle file leaves neither it nor the
// temporary file behind: stopped by a signal in the middle of writing, or
// refused by a file-size limit.
TEST_F(SurfCli, InterruptedOrRefusedWriteLeavesNoFiles) {
  write("in", "0 6.0 0 0 0\n");  // about 20 MB of triangles at this spacing
  auto leftovers = [&] {
    std::string names;
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename().string().rfind("in.tri.", 0) == 0) names += entry.path().filename().string() + " ";
    return names;
  };
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    // surf is stopped the moment its temporary file appears, then sent the
    // signal and let go on: the signal is sure to come mid-file.
    int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir_.c_str(), IN_CREATE), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      ::signal(SIGINT, SIG_DFL);
      ::execl(SURF_EXE, SURF_EXE, "-G", "0.1", "-j", "2", "in", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    std::string temp;
    alignas(inotify_event) char buf[4096];
    while (temp.empty()) {
      ssize_t n = ::read(watch, buf, sizeof buf);
      ASSERT_GT(n, 0);
      for (ssize_t at = 0; at < n;) {
        const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
        std::string name = ev->len ? ev->name : "";
        if (name.rfind("in.tri.tmp", 0) == 0) temp = name;
        at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
      }
    }
    ::kill(pid, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, WUNTRACED), pid);
    ::close(watch);
    EXPECT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(exists(temp)) << "surf finished before it could be stopped";
    ::kill(pid, sig);
    ::kill(pid, SIGCONT);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(leftovers(), "");
    EXPECT_FALSE(exists("in.tri"));
  }
  // ulimit -f counts blocks of 512 or 1024 bytes: either way far below the file.
  std::string cmd = "cd '" + dir_.string() + "' && ulimit -f 8 && '" SURF_EXE "' -G 0.2 -j 2 in 2>err.txt";
  int rc = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1) << rc;
  EXPECT_EQ(read("err.txt"), std::string("surf: in.tri: cannot write: ") + std::strerror(EFBIG) + "\n");
  EXPECT_EQ(leftovers(), "");
}

// The temporary file is made under a fresh name: whatever lies under the
// old fixed one ("INPUT.tri.tmp" and the process number), such as a link to
// another file, is neither followed nor touched.
TEST_F(SurfCli, TemporaryFileNeverOpensWhatIsAlreadyThere) {
  write("in", "0 1.0 0 0 0\n");
  write("victim", "keep me\n");
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    char c;
    ::close(go[1]);
    if (::read(go[0], &c, 1) != 1 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
    ::execl(SURF_EXE, SURF_EXE, "in", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(go[0]);
  fs::path planted = dir_ / ("in.tri.tmp" + std::to_string(pid));
  fs::create_symlink(dir_ / "victim", planted);
  ASSERT_EQ(::write(go[1], "x", 1), 1);
  ::close(go[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(read("victim"), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(planted));
  EXPECT_TRUE(meshStats(read("in.tri")).closed());
}

TEST_F(SurfCli, CommandLineErrorsAndHelp) {
  write("in", "0 1 0 0 0\n");
  struct Case {
    const char* args;
    int status;
  };
  const Case cases[] = {{"-h", 0}, {"-W 3 in", 2}, {"-G 0 in", 2}, {"-j x in", 2}, {"-Q in", 2}, {"", 2}, {"in in", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(run(c.args), c.status);
    EXPECT_FALSE(exists("in.tri"));
  }
  run("-h");
  EXPECT_NE(read("err.txt").find("usage: surf [-W KIND]"), std::string::npos);
}

TEST_F(SurfCli, VersionPrintsOneLineOnStdout) {
  write("in", "0 1 0 0 0\n");
  for (const char* args : {"--version", "--version in", "-W 0 in --version"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(run(args), 0);
    EXPECT_EQ(read("out.txt"), std::string("surf ") + surf::kVersion + "\n");
    EXPECT_EQ(read("err.txt"), "");
    EXPECT_FALSE(exists("in.tri"));
  }
  EXPECT_EQ(run("--version -W 5"), 2);  // a bad command line is still refused
}

TEST_F(SurfCli, Il2DefaultMeshIsClosedAndWithinTwoPercent) {
  std::ifstream src(SURF_DATA_DIR "/il2.spheres");
  if (!src) GTEST_SKIP() << "tests/data/surf/il2.spheres is missing";
  std::ostringstream text;
  text << src.rdbuf();
  write("il2", text.str());
  ASSERT_EQ(run("-j 2 il2"), 0) << read("err.txt");
  std::string one = read("il2.tri");
  MeshStats s = meshStats(one);
  EXPECT_TRUE(s.closed());
  EXPECT_EQ(s.degenerate, 0);
  EXPECT_EQ(s.badNormals, 0);
  EXPECT_NEAR(s.area, 6707.5, 0.02 * 6707.5);
  EXPECT_LE(static_cast<double>(s.triangles) / 6707.5, 8.0);
  ASSERT_EQ(run("-j 3 il2"), 0);
  EXPECT_EQ(read("il2.tri"), one);
}

}  // namespace
