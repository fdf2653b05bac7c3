// The command line as molworld runs it: the built binary in a fresh directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mesh_stats.h"

namespace {

namespace fs = std::filesystem;

class SurfCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("surf_cli_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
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
