/*
 * Finds structure files by name in three folders and words the notes for those it can't find. The
 * single lookup, its printing variant and the list version share realPdbFile, so they agree on the
 * order of folders. realPdbCollection instead gathers whatever the folders and the manifest offer.
 */
#include "support/real_files.h"

#include <fstream>
#include <map>

namespace molworld::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kOwnData = fs::path(SOURCE_DIR) / "tests" / "data";
const fs::path kExamples = fs::path(SOURCE_DIR) / "examples";
const fs::path kShared = fs::path(SHARED_DIR) / "pdb";
constexpr const char* kNotCarried = ": in neither tests/data nor ../shared/pdb (not committed into the project)";

// The names in the first column of a collection's MANIFEST.tsv ('#' lines and
// the header row left out); none when it is absent.
std::vector<std::string> manifestNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::ifstream manifest(folder / "MANIFEST.tsv");
  // With no manifest the stream is already in a failed state, so the loop does not run.
  for (std::string line; std::getline(manifest, line);) {
    // A line without a tab is taken whole, because find then returns npos.
    std::string name = line.substr(0, line.find('\t'));
    if (!name.empty() && name[0] != '#' && name != "file") names.push_back(name);
  }
  return names;
}

}  // namespace

fs::path realPdbFile(const std::string& name) {
  // The first folder that holds the name wins, so a copy in tests/data hides one of the same name
  // elsewhere.
  for (const fs::path& folder : {kOwnData, kExamples, kShared})
    if (fs::is_regular_file(folder / name)) return folder / name;
  return {};
}

std::string noRealPdbFile(const std::string& name) {
  return name + kNotCarried;
}

fs::path realPdbFileOrNote(const std::string& name) {
  fs::path path = realPdbFile(name);
  if (path.empty()) std::cout << "not checked: " << noRealPdbFile(name) << '\n';
  return path;
}

RealPdbFiles realPdbFiles(const std::vector<std::string>& names) {
  RealPdbFiles files;
  std::string absent;
  for (const std::string& name : names) {
    if (fs::path path = realPdbFile(name); !path.empty())
      files.found.push_back(path);
    else
      absent += (absent.empty() ? "" : ", ") + name;
  }
  if (!absent.empty()) files.missing = absent + kNotCarried;
  return files;
}

std::vector<fs::path> realPdbCollection() {
  // Keyed by file name, so a later assignment replaces an earlier one. The folders are therefore
  // visited in the reverse of realPdbFile's order, which gives both the same winner.
  std::map<std::string, fs::path> byName;
  for (const fs::path& folder : {kShared, kExamples})
    if (fs::is_directory(folder))
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv")
          byName[entry.path().filename().string()] = entry.path();
  // Taken from the manifest without looking at the disk, so a listed file that is absent still
  // appears in the result.
  for (const std::string& name : manifestNames(kOwnData)) byName[name] = kOwnData / name;
  std::vector<fs::path> paths;
  for (const auto& [name, path] : byName) paths.push_back(path);
  return paths;
}

}  // namespace molworld::testing
