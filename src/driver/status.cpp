#include "driver/status.h"

namespace molworld {

std::string_view resultMessage(ConversionStatus status) {
  switch (status) {
    case kNoMemory: return "ERROR: Not enough memory.";
    case kSurfaceTrouble: return "ERROR: Trouble with surface program.";
    case kModeNotInFormat: return "ERROR: WIREFRAME cannot be written as STL: lines cannot be printed.";
    case kOutputTrouble: return "ERROR: Trouble with output file.";
    case kInputTrouble: return "ERROR: Trouble with input file.";
    case kInvalidPdb: return "ERROR: Invalid PDB format.";
    case kUnknownMode: return "ERROR: Unknown display mode (1-4, SPACEFILL, BALLANDSTICK, WIREFRAME or SURFACE).";
    default: return "Successful conversion.";
  }
}

int exitCode(ConversionStatus status) { return resultMessage(status).starts_with("ERROR: ") ? 2 : 0; }

}  // namespace molworld
