#pragma once
// Running the surface program ./surf on the scratch file.
namespace molworld {

// The fixed command: surf from the working directory, never searched for on
// the PATH, and no outside text in it.
constexpr const char* kSurfaceCommand = "./surf -W 1 tmp4surf";

// Runs the command through the shell, discards everything it writes to
// standard output (its standard error stays ours) and returns once it has
// ended. False only when it could not be started at all; its exit status is
// not examined.
bool runSurfaceProgram();

}  // namespace molworld
