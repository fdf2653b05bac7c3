#include "driver/run.h"

#include <cstdlib>
#include <ostream>
#include <string_view>

#include "driver/converter.h"
#include "driver/status.h"
#include "driver/stop_signals.h"
#include "driver/version.h"
#include "vrml/world.h"

namespace molworld {
namespace {

// " * molworld 0.1.0\n * Turns a PDB or mmCIF structure into a VRML 2.0 world.\n"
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
    "\t\t      4 --> SURFACE\n\n"
    "This is only a demo. Check the documentation for more information.\n\n";
constexpr const char* kReportHead = "Please report any bugs or improvements to:\n";
constexpr const char* kFirstContact = "molworld-bugs@example.org";
constexpr const char* kSecondContact = "https://example.org/molworld/issues";

// Texture images probed in the working directory, in this order.
void probeTextures(Converter& converter) {
  converter.setCarbonTexture("textures/carbon.png");
  converter.setNitrogenTexture("textures/nitrogen.png");
  converter.setHydrogenTexture("textures/hydrogen.png");
  converter.setPhosphateTexture("textures/phosphate.png");
  converter.setSulfurTexture("textures/sulfur.png");
  converter.setOxygenTexture("textures/oxygen.png");
  converter.setNbondTexture("textures/nbond.png");
  converter.setCbondTexture("textures/cbond.png");
  converter.setHbondTexture("textures/hbond.png");
  converter.setSbondTexture("textures/sbond.png");
}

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
  if (argc <= 3) {
    console << kUsageHead << (argc > 0 ? argv[0] : "") << kUsageTail << std::flush;
    return onlyArgument(argc, argv, "--help") || onlyArgument(argc, argv, "-h") ? 0 : 1;
  }
  installStopHandlers();
  ConversionStatus status;
  {
    const int displayMode = std::atoi(argv[3]);
    Converter converter(argv[1], console, drawsBonds(displayMode));
    converter.enableBackground();
    probeTextures(converter);
    converter.convert(argv[2], displayMode, "w9");
    status = converter.status;
    console << resultMessage(status) << std::endl;
    console << kReportHead << '\t' << kFirstContact << " or" << '\n' << '\t' << kSecondContact << '\n';
  }
  console << std::flush;
  return exitCode(status);
}

}  // namespace molworld
