#include "driver/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string_view>

#include "driver/converter.h"
#include "driver/display_mode.h"
#include "driver/status.h"
#include "driver/stop_signals.h"
#include "driver/version.h"
#include "output/output_target.h"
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
  // A world on standard output has it to itself: the console goes to errors.
  std::ostream& console = argc > 3 && namesStandardOutput(argv[2]) ? errors : out;
  console << kBannerHead << kVersion << kBannerTail;
  if (argc <= 3) {
    console << kUsageHead << (argc > 0 ? argv[0] : "") << kUsageTail << std::flush;
    return onlyArgument(argc, argv, "--help") || onlyArgument(argc, argv, "-h") ? 0 : 1;
  }
  // An unknown mode is refused before anything is read or written.
  const std::optional<int> displayMode = parseDisplayMode(argv[3]);
  if (!displayMode) return finish(console, kUnknownMode);
  // A world for a standard output that was closed would go nowhere.
  if (!outputOpen && namesStandardOutput(argv[2])) return finish(console, kOutputTrouble);
  installStopHandlers();
  ConversionStatus status;
  {
    Converter converter(argv[1], console, drawsBonds(*displayMode));
    converter.enableBackground();
    probeTextures(converter);
    converter.convert(argv[2], *displayMode, "w9");
    status = converter.status;
  }
  return finish(console, status);
}

}  // namespace molworld
