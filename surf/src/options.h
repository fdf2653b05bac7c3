#pragma once
#include <string>

#include "surface_builder.h"

namespace surf {

inline constexpr double kDefaultSpacing = 0.75;
inline constexpr double kFineSpacing = 0.35;

struct Options {
  SurfaceRequest request;
  std::string input;
  bool help = false;
  bool version = false;  // --version: print "surf VERSION" on stdout and exit 0
  bool summary = false;
  std::string error;  // non-empty: the command line was not understood
};

// Parses the command line; never exits or prints. Threads default to the cores the process may use.
Options parseOptions(int argc, const char* const* argv);

// The usage text printed by -h (also in surf/README.md).
std::string usageText();

}  // namespace surf
