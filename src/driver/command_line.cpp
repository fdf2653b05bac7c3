#include "driver/command_line.h"

#include <getopt.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "style/colour_scheme.h"

namespace molworld {
namespace {

constexpr int kScale = 's';
constexpr int kColour = 'c';
constexpr int kLook = 'l';
// "-": every argument comes back in order, a plain one as 1; ":": a
// missing value comes back as ':', and getopt prints nothing itself.
constexpr const char* kShortOptions = "-:";
constexpr option kLongOptions[] = {{"scale", required_argument, nullptr, kScale},
                                   {"color", required_argument, nullptr, kColour},
                                   {"colour", required_argument, nullptr, kColour},
                                   {"look", required_argument, nullptr, kLook},
                                   {nullptr, 0, nullptr, 0}};

constexpr const char* kColourValues = "element, chain, secondary, bfactor or rainbow";
constexpr const char* kLookValues = "classic or standard";

std::optional<Look> lookNamed(std::string_view word) {
  if (word == "classic") return Look::Classic;
  if (word == "standard") return Look::Standard;
  return std::nullopt;
}

// The first error of the line is the one shown.
void refuse(CommandLine& line, std::string error) {
  if (line.error.empty()) line.error = std::move(error);
}

// The ERROR line of an option given a value it does not take.
std::string notAValue(const char* option, const char* values, const char* value) {
  return std::string("ERROR: --") + option + " takes " + values + ", not \"" + value + "\".";
}

// The ERROR line of an option given no value; optopt names it.
std::string missingValue(int option) {
  switch (option) {
    case kColour: return std::string("ERROR: --color needs a scheme: ") + kColourValues + ".";
    case kLook: return std::string("ERROR: --look needs ") + kLookValues + ".";
    default: return "ERROR: --scale needs a number of millimetres per angstrom.";
  }
}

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
      if (!readScale(optarg, line.millimetresPerAngstrom))
        refuse(line, notAValue("scale", "a positive number of millimetres per angstrom", optarg));
    } else if (found == kColour) {
      line.colourScheme = colourSchemeNamed(optarg);
      if (!line.colourScheme) refuse(line, notAValue("color", kColourValues, optarg));
    } else if (found == kLook) {
      std::optional<Look> look = lookNamed(optarg);
      if (look) line.look = *look;
      else refuse(line, notAValue("look", kLookValues, optarg));
    } else if (found == ':') {
      refuse(line, missingValue(optopt));
    } else if (optind > previous) {
      // No option of ours: the word, once getopt has passed all of it, is an argument.
      line.arguments.emplace_back(argv[optind - 1]);
    }
  }
  for (int i = optind; i < argc; ++i) line.arguments.emplace_back(argv[i]);
  return line;
}

}  // namespace molworld
