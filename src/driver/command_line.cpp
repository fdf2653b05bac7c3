#include "driver/command_line.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>

namespace molworld {
namespace {

constexpr int kScale = 's';
// "-": every argument comes back in order, a plain one as 1; ":": a
// missing value comes back as ':', and getopt prints nothing itself.
constexpr const char* kShortOptions = "-:";
constexpr option kLongOptions[] = {{"scale", required_argument, nullptr, kScale}, {nullptr, 0, nullptr, 0}};

bool readScale(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(value) && value > 0;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  std::vector<char*> words;
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);
  opterr = 0;
  optind = 0;  // glibc starts afresh
  for (int previous = 1;; previous = optind) {
    int found = getopt_long(argc, words.data(), kShortOptions, kLongOptions, nullptr);
    if (found == -1) break;
    if (found == 1) {
      line.arguments.emplace_back(optarg);
    } else if (found == kScale) {
      if (!readScale(optarg, line.millimetresPerAngstrom) && line.error.empty())
        line.error = std::string("ERROR: --scale takes a positive number of millimetres per angstrom, not \"") +
                     optarg + "\".";
    } else if (found == ':') {
      if (line.error.empty()) line.error = "ERROR: --scale needs a number of millimetres per angstrom.";
    } else if (optind > previous) {
      // No option of ours: the word, once getopt has passed all of it, is an argument.
      line.arguments.emplace_back(argv[optind - 1]);
    }
  }
  for (int i = optind; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

}  // namespace molworld
