#pragma once
// The command line's options and its plain arguments, GNU style: options
// may come before, between or after the three arguments.
#include <optional>
#include <string>
#include <vector>

#include "style/style.h"

namespace molworld {

struct CommandLine {
  // The arguments that are no option of ours, in order: pdbfile,
  // vrmlfile, displaymode and whatever follows. A word that looks like an
  // option but is none ("-1", "--help" among others) is one of them.
  std::vector<std::string> arguments;
  // --scale MM: the size of an angstrom in GLB and STL worlds; 0 when not given.
  double millimetresPerAngstrom = 0;
  // --color SCHEME (or --colour): none when not given.
  std::optional<ColourScheme> colourScheme;
  // --look classic|standard.
  Look look = Look::Classic;
  // What is wrong with an option, as its ERROR line; empty when nothing is.
  std::string error;
};

// Reads argv[1] to argv[argc - 1] with getopt_long; everything after "--"
// is an argument. Never prints.
CommandLine parseCommandLine(int argc, const char* const* argv);

}  // namespace molworld
