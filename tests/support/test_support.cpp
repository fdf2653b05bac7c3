/*
 * Runs a program in a child process and hands back its exit code and output, and builds, writes
 * and reads the files that such runs use. runProgram sends the child's streams to files in its own
 * TempDir, reads them once the child has ended, and the TempDir removes them on return. atomLine
 * and frameText build fixed layouts, where a change of one space gives different text.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "molecule/viewpoint.h"

namespace molworld::testing {
namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "molworld-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place, so path_ can only be taken from pattern after the call.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports a failed removal instead of throwing, which a destructor must
  // not do.
  fs::remove_all(path_, ignored);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd) {
  TempDir capture;
  fs::path outPath = capture / "out", errPath = capture / "err";
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With files rather than pipes, a child that prints a lot cannot block on a full pipe while
    // the parent sits in waitpid.
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, and a relative program path is resolved from cwd, since chdir
    // came first.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A child ended by signal 15 gives 128 + 15 = 143, and one whose chdir or execv failed gives
  // 127.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  return result;
}

RunResult runMolworld(const std::vector<std::string>& args, const fs::path& cwd) {
  return runProgram(MOLWORLD_BIN, args, cwd);
}

fs::path copyMolworld(const fs::path& folder) {
  fs::create_directories(folder);
  fs::path copy = folder / "molworld";
  fs::copy_file(MOLWORLD_BIN, copy, fs::copy_options::overwrite_existing);
  return copy;
}

std::string readGzipFile(const fs::path& path) {
  gzFile file = gzopen(path.c_str(), "r");
  if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
  std::string text;
  char buffer[1 << 16];
  for (int n; (n = gzread(file, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  gzclose(file);
  return text;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> names;
  if (!fs::exists(dir)) return names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

void writeFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void writeGzipFile(const fs::path& path, const std::string& text) {
  gzFile file = gzopen(path.c_str(), "w9");
  gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
  gzclose(file);
}

std::string atomLine(const std::string& name, double x, double y, double z, const std::string& record,
                     int serial) {
  char line[128];
  // The widths are minimums: -999.999 just fills its 8 columns, while -1000 prints as nine
  // characters and pushes the rest one column right. The name is left-aligned from column 13, so
  // any leading space must come from the caller.
  std::snprintf(line, sizeof line, "%-6s%5d %-4s %3s %c%4d    %8.3f%8.3f%8.3f%6.2f%6.2f          %2s  \n",
                record.c_str(), serial, name.c_str(), "ALA", 'A', 1, x, y, z, 1.0, 0.0, "");
  return line;
}

std::string frameText(double px, double py, double pz) {
  char position[128];
  std::snprintf(position, sizeof position, "\tposition %f %f %f\n", px, py, pz);
  return std::string("#VRML V2.0 utf8\nViewpoint {\n") + position +
         "\tdescription \"VRML representation of a PDB file.\"\n}\n"
         "Background {\n"
         "\tskyColor [ 0.300000 0.360000 0.460000, 0.360000 0.420000 0.520000, "
         "0.430000 0.490000 0.580000, 0.500000 0.560000 0.640000, 0.560000 0.610000 0.690000, "
         "0.620000 0.670000 0.740000 ]"
         "\tskyAngle [ 0.350000, 0.700000, 1.050000, 1.350000, 1.570000 ]"
         "\tgroundColor [ 0.360000 0.400000 0.460000, 0.500000 0.550000 0.620000, "
         "0.620000 0.670000 0.740000 ]"
         "\tgroundAngle [ 1.200000, 1.570000 ]}\n";
}

std::string frameText(const BoundingBox& box) {
  // The expected position comes from viewpointPosition itself, so this text follows that function
  // rather than checking it.
  ViewPosition at = viewpointPosition(box);
  return frameText(at.x, at.y, at.z);
}

}  // namespace molworld::testing
