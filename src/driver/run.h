#pragma once
// The command line: banner, usage, one conversion, its result message.
#include <iosfwd>

namespace molworld {

// Runs "molworld pdbfile vrmlfile displaymode"; returns the exit code:
// 1 after the usage text, 0 after a successful conversion, 2 after an error.
// "molworld --help" (or -h) prints the usage and "molworld --version" one line
// "molworld VERSION", both with exit code 0.
int runMolworld(int argc, const char* const* argv, std::ostream& console);

}  // namespace molworld
