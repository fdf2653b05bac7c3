/*
 * Runs tovrmlx3d through the shell and turns its stderr and exit code into one string of
 * complaints.
 */
#include "support/vrml_parser.h"

#include <cstdlib>

#include "support/test_support.h"

namespace molworld::testing {

bool haveVrmlParser() { return std::system("command -v tovrmlx3d >/dev/null 2>&1") == 0; }

std::string vrmlParserComplaints(const std::filesystem::path& world) {
  // The path arrives as a quoted $0, so spaces in it need no escaping.
  RunResult result =
      runProgram("/bin/sh", {"-c", "exec tovrmlx3d \"$0\" >/dev/null", world.string()}, world.parent_path());
  std::string complaints = result.err;
  if (result.exitCode != 0) complaints += "tovrmlx3d exit code " + std::to_string(result.exitCode) + "\n";
  return complaints;
}

}  // namespace molworld::testing
