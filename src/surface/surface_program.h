#pragma once
// Running the surface program ./surf on the scratch file.
namespace molworld {

// The fixed command: surf from the working directory, never searched for on
// the PATH, and no outside text in it.
constexpr const char* kSurfaceCommand = "./surf -W 1 tmp4surf";

// How the surface program ended.
enum class SurfaceProgramEnd {
  NotStarted,  // the command could not be started at all
  Exited,      // it ended by itself, whatever its exit code
  Killed,      // it died by a signal: what it left is no surface
};

// Runs the command through the shell, discards everything it writes to
// standard output (its standard error stays ours) and returns once it has
// ended. Its exit code is not examined; death by a signal is told apart,
// also as the shell reports it (exit code 128 + the signal's number).
SurfaceProgramEnd runSurfaceProgram();

// What a status of wait() says about how the program ended.
SurfaceProgramEnd surfaceProgramEnd(int waitStatus);

}  // namespace molworld
