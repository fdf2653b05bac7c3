#include "driver/run.h"

#include <cstdlib>
#include <ostream>
#include <string_view>

#include "driver/command_line.h"
#include "driver/converter.h"
#include "driver/output_format.h"
#include "driver/status.h"
#include "process/stop_signals.h"
#include "driver/version.h"
#include "scene/display_mode.h"

namespace molworld {
namespace {

// " * molworld 0.1.0\n * Turns a PDB structure into a VRML 2.0 world.\n"
constexpr const char* kBannerHead = " * molworld ";
constexpr const char* kBannerTail =
    "\n"
    " * Turns a PDB structure into a VRML 2.0 world.\n";
constexpr const char* kUsageHead = " USAGE:\n\t";
constexpr const char* kUsageTail =
    " pdbfile vrmlfile displaymode\n\n"
    "\tdisplaymode = 1 --> SPACEFILL\n"
    "\t\t      2 --> BALLANDSTICK\n"
    "\t\t      3 --> WIREFRAME\n"
    "\t\t      4 --> SURFACE\n\n"
    "This is only a demo. Check the documentation for more information.\n\n";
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

}  // namespace

int runMolworld(int argc, const char* const* argv, std::ostream& console) {
  if (onlyArgument(argc, argv, "--version")) {
    console << "molworld " << kVersion << '\n' << std::flush;
    return 0;
  }
  console << kBannerHead << kVersion << kBannerTail;
  CommandLine line = parseCommandLine(argc, argv);
  if (line.error.empty() && line.arguments.size() < 3) {
    console << kUsageHead << (argc > 0 ? argv[0] : "") << kUsageTail << std::flush;
    return onlyArgument(argc, argv, "--help") || onlyArgument(argc, argv, "-h") ? 0 : 1;
  }
  if (line.error.empty() && line.millimetresPerAngstrom > 0 &&
      outputFormatOf(line.arguments[1]) == OutputFormat::Vrml)
    line.error = kScaleOnlyForBinary;
  if (!line.error.empty()) {
    console << line.error << std::endl;
    return 2;
  }
  installStopHandlers();
  ConversionStatus status;
  {
    const int displayMode = std::atoi(line.arguments[2].c_str());
    Converter converter(line.arguments[0].c_str(), console, drawsBonds(displayMode));
    converter.style.enableBackground();
    probeTextures(converter.style);
    converter.millimetresPerAngstrom = line.millimetresPerAngstrom;
    converter.convert(line.arguments[1], displayMode, "w9");
    status = converter.status;
    console << resultMessage(status) << std::endl;
    console << kReportHead << '\t' << kFirstContact << " or" << '\n' << '\t' << kSecondContact << '\n';
  }
  console << std::flush;
  return exitCode(status);
}

}  // namespace molworld
