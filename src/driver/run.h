#pragma once
// The command line: banner, usage, one conversion, its result message.
#include <iosfwd>

namespace molworld {

// Runs "molworld pdbfile vrmlfile displaymode"; returns the exit code:
// 1 after the usage text, 0 after a successful conversion, 2 after an error
// (an unknown display mode among them). The console goes to out, or to
// errors when the world goes to standard output (vrmlfile "-" or the file
// standard output has open). "molworld --help" (or -h) prints the usage
// and "molworld --version" one line "molworld VERSION", both with exit code 0.
int runMolworld(int argc, const char* const* argv, std::ostream& out, std::ostream& errors);

}  // namespace molworld
