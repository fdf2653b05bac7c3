#pragma once
// A real VRML browser's strict parser (tovrmlx3d, from Debian's view3dscene)
// run over a world file.
#include <filesystem>
#include <string>

namespace molworld::testing {

// True when tovrmlx3d is on the PATH.
bool haveVrmlParser();

// What the parser said about the world: empty when it read the file without
// an error or a warning; otherwise its messages (it exits 0 even then, so
// any text on its stderr counts).
std::string vrmlParserComplaints(const std::filesystem::path& world);

// Skips the calling test with a clear message when the parser is absent.
#define SKIP_WITHOUT_VRML_PARSER()                                             \
  if (!::molworld::testing::haveVrmlParser())                                  \
  GTEST_SKIP() << "tovrmlx3d is not installed (apt-get install view3dscene): " \
                  "the worlds are not checked by a real VRML parser"

}  // namespace molworld::testing
