#pragma once
// The real structure files of the tests: those the project carries, in
// tests/data/ and examples/, and the larger collection beside the project in
// ../shared/pdb/, whose other files may not be committed. A file is looked for
// in that order; a test without it skips, or leaves it out, and says which
// file it lacks.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace molworld::testing {

// tests/data/NAME, else examples/NAME, else ../shared/pdb/NAME; empty when
// none has it.
std::filesystem::path realPdbFile(const std::string& name);

// The message of a test that skips for want of NAME: where it was looked for.
std::string noRealPdbFile(const std::string& name);

// realPdbFile(name), or empty after printing that NAME is not checked: for a
// table of cases that leaves out the files it cannot have.
std::filesystem::path realPdbFileOrNote(const std::string& name);

// The files of `names` that can be had, in their order, and a note naming
// those that cannot ("" when none is missing).
struct RealPdbFiles {
  std::vector<std::filesystem::path> found;
  std::string missing;
};
RealPdbFiles realPdbFiles(const std::vector<std::string>& names);

// Every real file the tests can have: those that tests/data/MANIFEST.tsv
// lists, the structures of examples/, and every file of ../shared/pdb, each
// name once, in name order.
std::vector<std::filesystem::path> realPdbCollection();

// Skips the calling test when none of `files` can be had; else prints which
// are missing, and the test goes on with the others.
#define SKIP_WITHOUT_REAL_PDB_FILES(files)                                      \
  if ((files).found.empty()) GTEST_SKIP() << (files).missing;                   \
  if (!(files).missing.empty()) std::cout << "not checked: " << (files).missing << '\n'

}  // namespace molworld::testing
