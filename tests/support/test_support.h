#pragma once
// Helpers shared by the converter's tests: scratch folders, running the
// built programs, reading gzip files back, building PDB lines.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "molecule/bounding_box.h"

namespace molworld::testing {

// A fresh folder under the system's temporary directory, removed with its content.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs program with args in folder cwd; stdin is empty.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::filesystem::path& cwd);

// Runs build/molworld with args in cwd.
RunResult runMolworld(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// A copy of build/molworld in folder (made if need be), away from the surf
// built beside it; returns its path.
std::filesystem::path copyMolworld(const std::filesystem::path& folder);

// The whole content of a plain or gzip file.
std::string readGzipFile(const std::filesystem::path& path);
std::string readFile(const std::filesystem::path& path);
// The names in a folder; none when it does not exist.
std::set<std::string> listing(const std::filesystem::path& dir);
void writeFile(const std::filesystem::path& path, const std::string& text);
void writeGzipFile(const std::filesystem::path& path, const std::string& text);

// An ATOM (or HETATM) record with the serial number in columns 7-11, the
// atom name in columns 13-16 and the coordinates in columns 31-54, padded to
// 80 columns and ended by "\n".
std::string atomLine(const std::string& name, double x, double y, double z,
                     const std::string& record = "ATOM  ", int serial = 1);

// The world text that molworld writes ahead of any display mode's body for
// the default settings of the driver (background on, no URLs), with the
// Viewpoint at (px, py, pz).
std::string frameText(double px, double py, double pz);
// The same for a molecule whose atoms span box (none: the empty box).
std::string frameText(const BoundingBox& box = {});

}  // namespace molworld::testing
