#include "driver/run.h"

#include <cstdlib>
#include <ostream>

#include "driver/converter.h"
#include "driver/status.h"
#include "driver/stop_signals.h"

namespace molworld {
namespace {

constexpr const char* kBanner =
    " * molworld 0.1.0\n"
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

}  // namespace

int runMolworld(int argc, const char* const* argv, std::ostream& console) {
  console << kBanner;
  if (argc <= 3) {
    console << kUsageHead << (argc > 0 ? argv[0] : "") << kUsageTail << std::flush;
    return 1;
  }
  installStopHandlers();
  ConversionStatus status;
  {
    Converter converter(argv[1], console);
    converter.enableBackground();
    probeTextures(converter);
    converter.convert(argv[2], std::atoi(argv[3]), "w9");
    status = converter.status;
    console << resultMessage(status) << std::endl;
    console << kReportHead << '\t' << kFirstContact << " or" << '\n' << '\t' << kSecondContact << '\n';
  }
  console << std::flush;
  return exitCode(status);
}

}  // namespace molworld
