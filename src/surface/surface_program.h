#pragma once
// Running the surface program surf on the scratch file.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace molworld {

// The program's file name: ./surf in the working directory first, else the
// surf installed beside the running molworld. Never searched for on the
// PATH, and no outside text on its command line.
constexpr const char* kSurfaceProgramName = "surf";
constexpr const char* kLocalSurfaceProgram = "./surf";

// How the surface program ended.
enum class SurfaceProgramEnd {
  NotStarted,  // the program could not be started at all
  Exited,      // it ended by itself, whatever its exit code
  Killed,      // it died by a signal: what it left is no surface
};

// surf in the folder of the running program (/proc/self/exe); empty when
// that folder cannot be told. It may not exist.
std::filesystem::path installedSurfaceProgram();

// The surf a run starts: ./surf when the working directory holds one, else
// the installed one when it exists, else ./surf (which then cannot start).
std::string surfaceProgramPath();

// Runs "surf -W 1 tmp4surf" (surfaceProgramPath() as the program) with no
// shell between, in a process group of its own, so that a stop signal ends
// all of it (process/stop_signals.h); should molworld be killed outright,
// surf gets SIGTERM. Everything it writes to standard output is discarded;
// its standard error stays ours. Returns once it has ended. Its exit code
// is not examined; death by a signal is told apart, also as a wrapper
// script reports it (exit code 128 + the signal's number). When it cannot
// be started, one line on errors says why.
SurfaceProgramEnd runSurfaceProgram(std::ostream& errors);

// What a status of wait() says about how the program ended.
SurfaceProgramEnd surfaceProgramEnd(int waitStatus);

}  // namespace molworld
