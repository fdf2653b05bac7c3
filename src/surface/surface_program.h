#pragma once
// Running the surface program surf on the scratch file.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace molworld {

// The program's file name: ./surf in the working directory first, when it
// is one the caller may trust, else the surf installed beside the running
// molworld. Never searched for on the PATH, and no outside text on its
// command line.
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

// The surf a run starts, and why ./surf was passed over.
struct SurfaceProgramChoice {
  std::string path;        // empty when molworld's own folder cannot be told
  std::string passedOver;  // empty when ./surf runs or there is none
};

// ./surf when it is a regular file (or a link of the caller's or root's to
// one) that is executable, owned by the caller or root and writable by no
// one else: a program others could have put or changed there never runs as
// the caller. Else the installed surf (which may not exist: then it cannot
// start, and says so), and when there is a ./surf, why it was passed over.
// A folder named surf (a checkout's sources) is never run.
SurfaceProgramChoice chooseSurfaceProgram();

// Runs "surf -W 1 tmp4surf" (chooseSurfaceProgram() as the program, with
// one line on errors when ./surf was passed over) with no shell between, in a process group of its own, so that a stop signal ends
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
