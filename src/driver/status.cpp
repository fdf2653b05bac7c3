/*
 * Turns a conversion's status into its result line and derives the exit code from that same line,
 * so the two cannot disagree.
 */
#include "driver/status.h"

namespace molworld {

std::string_view resultMessage(ConversionStatus status) {
  switch (status) {
    case kNoMemory: return "ERROR: Not enough memory.";
    case kSurfaceTrouble: return "ERROR: Trouble with surface program.";
    case kNothingToDraw: return "ERROR: Nothing to draw as CARTOON: no polymer chain, ligand or ion.";
    case kModeNotInFormat: return "ERROR: WIREFRAME cannot be written as STL: lines cannot be printed.";
    case kOutputTrouble: return "ERROR: Trouble with output file.";
    case kInputTrouble: return "ERROR: Trouble with input file.";
    case kInvalidPdb: return "ERROR: Invalid PDB format.";
    case kUnknownMode: return "ERROR: Unknown display mode (1-5, SPACEFILL, BALLANDSTICK, WIREFRAME, SURFACE or CARTOON).";
    // Zero lands here, and so does a value without a case, such as -1 or -9.
    default: return "Successful conversion.";
  }
}

// A new failure message must begin with exactly this prefix, or the run exits with 0.
int exitCode(ConversionStatus status) { return resultMessage(status).starts_with("ERROR: ") ? 2 : 0; }

}  // namespace molworld
