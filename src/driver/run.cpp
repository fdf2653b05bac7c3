#include "driver/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "driver/command_line.h"
#include "driver/converter.h"
#include "driver/display_mode.h"
#include "driver/output_format.h"
#include "driver/status.h"
#include "driver/version.h"
#include "output/output_target.h"
#include "process/stop_signals.h"
#include "scene/display_mode.h"

namespace molworld {
namespace {

// " * molworld 0.2.0\n * Turns a PDB or mmCIF structure into a VRML 2.0 world.\n"
constexpr const char* kBannerHead = " * molworld ";
constexpr const char* kBannerTail =
    "\n"
    " * Turns a PDB or mmCIF structure into a VRML 2.0 world.\n";
constexpr const char* kUsageHead = " USAGE:\n\t";
constexpr const char* kUsageTail =
    " pdbfile vrmlfile displaymode\n\n"
    "\tdisplaymode = 1 --> SPACEFILL\n"
    "\t\t      2 --> BALLANDSTICK\n"
    "\t\t      3 --> WIREFRAME\n"
    "\t\t      4 --> SURFACE\n"
    "\t\t      5 --> CARTOON\n\n"
    "This is only a demo. Check the documentation for more information.\n\n";
// The options, after the classic usage lines.
constexpr const char* kOptions =
    "\tdisplaymode may also be named: spacefill, ballandstick, wireframe, surface, cartoon.\n"
    "\tvrmlfile ending in .glb is written as glTF 2.0 binary, in .stl as binary STL.\n\n"
    "OPTIONS (before, between or after the three arguments):\n"
    "\t--color SCHEME, --colour SCHEME\n"
    "\t\t  element    by element (the default)\n"
    "\t\t  chain      by chain, in PyMOL's cycle of chain colours\n"
    "\t\t  secondary  helix red, strand yellow, the rest green (or: ss)\n"
    "\t\t  bfactor    blue, white, red from the lowest B-factor to the highest (or: b)\n"
    "\t\t  rainbow    blue to red from each chain's N to C terminus (or: spectrum)\n"
    "\t\t  An STL world has no colours: it is the same in every scheme.\n"
    "\t--look LOOK\n"
    "\t\t  classic    molworld's own colours and sizes (the default)\n"
    "\t\t  standard   Jmol's CPK colours, van der Waals radii, SURFACE\n"
    "\t\t             without waters and ions\n"
    "\t--scale MM\tmillimetres per angstrom in .glb and .stl worlds\n"
    "\t\t\t(.glb 10, .stl 1)\n"
    "\t-h, --help\tthis text (as the one argument)\n"
    "\t--version\tthe version (as the one argument)\n\n";
constexpr const char* kReportHead = "Please report any bugs or improvements to:\n";
constexpr const char* kFirstContact = "molworld-bugs@example.org";
constexpr const char* kSecondContact = "https://example.org/molworld/issues";

// Texture images probed in the working directory, in this order.
void probeTextures(Style& style) {
  style.setCarbonTexture("textures/carbon.png");
  style.setNitrogenTexture("textures/nitrogen.png");
  style.setHydrogenTexture("textures/hydrogen.png");
  style.setPhosphateTexture("textures/phosphate.png");
  style.setSulfurTexture("textures/sulfur.png");
  style.setOxygenTexture("textures/oxygen.png");
  style.setNbondTexture("textures/nbond.png");
  style.setCbondTexture("textures/cbond.png");
  style.setHbondTexture("textures/hbond.png");
  style.setSbondTexture("textures/sbond.png");
}

constexpr const char* kScaleOnlyForBinary =
    "ERROR: --scale sizes .glb and .stl worlds; a VRML world is in angstroms.";

// True when `word` is the one argument: --help, -h and --version are requests
// only alone; with more arguments they are plain arguments of a conversion.
bool onlyArgument(int argc, const char* const* argv, std::string_view word) {
  return argc == 2 && argv[1] == word;
}

// Opens /dev/null on standard input, output and error where they are
// closed: otherwise the first file the run opens would take that number,
// and the console's lines would land in the world. Returns whether
// standard output was open.
bool plugClosedStandardFiles() {
  bool outputOpen = ::fcntl(STDOUT_FILENO, F_GETFD) >= 0;
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    int plug = ::open("/dev/null", O_RDWR);
    if (plug >= 0 && plug != fd) {
      ::dup2(plug, fd);
      ::close(plug);
    }
  }
  return outputOpen;
}

// The result message and the closing lines; returns the exit code.
int finish(std::ostream& console, ConversionStatus status) {
  console << resultMessage(status) << std::endl;
  console << kReportHead << '\t' << kFirstContact << " or" << '\n' << '\t' << kSecondContact << '\n' << std::flush;
  return exitCode(status);
}

}  // namespace

int runMolworld(int argc, const char* const* argv, std::ostream& out, std::ostream& errors) {
  const bool outputOpen = plugClosedStandardFiles();
  if (onlyArgument(argc, argv, "--version")) {
    out << "molworld " << kVersion << '\n' << std::flush;
    return 0;
  }
  CommandLine line = parseCommandLine(argc, argv);
  const bool toStandardOutput = line.arguments.size() >= 3 && namesStandardOutput(line.arguments[1]);
  // A world on standard output has it to itself: the console goes to errors.
  std::ostream& console = toStandardOutput ? errors : out;
  console << kBannerHead << kVersion << kBannerTail;
  if (line.error.empty() && line.arguments.size() < 3) {
    console << kUsageHead << (argc > 0 ? argv[0] : "") << kUsageTail << kOptions << std::flush;
    return onlyArgument(argc, argv, "--help") || onlyArgument(argc, argv, "-h") ? 0 : 1;
  }
  if (line.error.empty() && line.millimetresPerAngstrom > 0 &&
      outputFormatOf(line.arguments[1]) == OutputFormat::Vrml)
    line.error = kScaleOnlyForBinary;
  if (!line.error.empty()) {
    console << line.error << std::endl;
    return 2;
  }
  // An unknown mode is refused before anything is read or written.
  const std::optional<int> displayMode = parseDisplayMode(line.arguments[2].c_str());
  if (!displayMode) return finish(console, kUnknownMode);
  // A world for a standard output that was closed would go nowhere.
  if (!outputOpen && toStandardOutput) return finish(console, kOutputTrouble);
  installStopHandlers();
  ConversionStatus status;
  {
    Converter converter(line.arguments[0].c_str(), console, drawsBonds(*displayMode));
    converter.style.enableBackground();
    probeTextures(converter.style);
    converter.millimetresPerAngstrom = line.millimetresPerAngstrom;
    converter.style.colourScheme = line.colourScheme;
    converter.style.look = line.look;
    converter.convert(line.arguments[1], *displayMode, "w9");
    status = converter.status;
  }
  return finish(console, status);
}

}  // namespace molworld
