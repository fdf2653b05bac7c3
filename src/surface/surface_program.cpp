#include "surface/surface_program.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>

#include "process/stop_signals.h"
#include "surface/surface_input.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

// The two ends of a pipe, closed when they go.
struct Pipe {
  int read = -1, write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    closeRead();
    closeWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool open() const { return read >= 0; }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

// The child's side, between fork and exec: async-signal-safe calls only,
// as the parent may have threads. The exec's error goes back on report.
[[noreturn]] void startSurface(const char* const* argv, pid_t parent, int out, int report,
                               const sigset_t& mask) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (::getppid() != parent) ::_exit(127);  // molworld already gone
  if (out == STDOUT_FILENO)
    ::fcntl(out, F_SETFD, 0);
  else
    ::dup2(out, STDOUT_FILENO);
  restoreStartDispositions();
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  ::execv(argv[0], const_cast<char* const*>(argv));
  int error = errno;
  ssize_t ignored = ::write(report, &error, sizeof error);
  (void)ignored;
  ::_exit(127);
}

// Reads until the end or an error, keeping nothing.
void drain(int fd) {
  char discard[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, discard, sizeof discard);
    if (n > 0 || (n < 0 && errno == EINTR)) continue;
    return;
  }
}

// The exec's error number, or 0 once the exec closed the report pipe.
int startError(int report) {
  int error = 0;
  ssize_t n;
  while ((n = ::read(report, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return n == static_cast<ssize_t>(sizeof error) ? error : 0;
}

// Waits for the child's end and collects it. The child is left unreaped
// while a stop may still come, so that its process number (its group's
// number) cannot pass to another process before the stop is no longer noted.
int collect(pid_t child, bool& known) {
  siginfo_t info;
  while (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
  StopSignalsHeld held;
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  stopGroupOnStop(0);
  known = done == child;
  return status;
}

constexpr const char* kNoLocalSurface = "none";

bool ownedByCallerOrRoot(const struct stat& status) { return status.st_uid == ::geteuid() || status.st_uid == 0; }

// Why ./surf may not run as the caller; empty when it may, kNoLocalSurface
// when there is none.
std::string localSurfaceDistrust() {
  struct stat link {}, file {};
  if (::lstat(kLocalSurfaceProgram, &link) != 0) return errno == ENOENT ? kNoLocalSurface : std::strerror(errno);
  if (S_ISLNK(link.st_mode) && !ownedByCallerOrRoot(link)) return "it is a link of another user";
  if (::stat(kLocalSurfaceProgram, &file) != 0)
    return errno == ENOENT ? "it is a link to nothing" : std::strerror(errno);
  if (S_ISDIR(file.st_mode)) return "it is a folder";
  if (!S_ISREG(file.st_mode)) return "it is no regular file";
  if (!ownedByCallerOrRoot(file)) return "it belongs to another user";
  if (file.st_mode & (S_IWGRP | S_IWOTH)) return "others may write it";
  if (::faccessat(AT_FDCWD, kLocalSurfaceProgram, X_OK, AT_EACCESS) != 0) return "it is not executable";
  return {};
}

}  // namespace

fs::path installedSurfaceProgram() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error || !self.has_parent_path()) return {};
  return self.parent_path() / kSurfaceProgramName;
}

SurfaceProgramChoice chooseSurfaceProgram() {
  std::string why = localSurfaceDistrust();
  if (why.empty()) return {kLocalSurfaceProgram, {}};
  return {installedSurfaceProgram().string(), why == kNoLocalSurface ? std::string() : why};
}

SurfaceProgramEnd surfaceProgramEnd(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return SurfaceProgramEnd::Killed;
  // A wrapper script reports a signal that killed the program it ran as
  // its own exit code 128 + n.
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) > 128 && WEXITSTATUS(waitStatus) - 128 < NSIG)
    return SurfaceProgramEnd::Killed;
  return SurfaceProgramEnd::Exited;
}

SurfaceProgramEnd runSurfaceProgram(std::ostream& errors) {
  const SurfaceProgramChoice choice = chooseSurfaceProgram();
  const std::string& program = choice.path;
  if (program.empty()) {  // never a bare "surf": execv would take it from the working directory
    errors << "molworld: cannot run surf: the folder of molworld cannot be told\n" << std::flush;
    return SurfaceProgramEnd::NotStarted;
  }
  if (!choice.passedOver.empty())
    errors << "molworld: passing over " << kLocalSurfaceProgram << ": " << choice.passedOver << "; running "
           << program << '\n'
           << std::flush;
  const char* const argv[] = {program.c_str(), "-W", "1", kSurfaceInputName, nullptr};
  Pipe out, report;
  if (!out.open() || !report.open()) return SurfaceProgramEnd::NotStarted;
  const pid_t parent = ::getpid();
  pid_t child;
  {
    StopSignalsHeld held;  // a stop finds surf noted, or not yet started
    child = ::fork();
    if (child == 0) startSurface(argv, parent, out.write, report.write, held.previousMask());
    if (child > 0) {
      ::setpgid(child, child);  // also here: the group exists before it is noted
      stopGroupOnStop(child);
    }
  }
  out.closeWrite();
  report.closeWrite();
  if (child < 0) return SurfaceProgramEnd::NotStarted;
  int error = startError(report.read);
  if (error == 0) drain(out.read);
  out.closeRead();
  bool known = false;
  int status = collect(child, known);
  if (error != 0) {
    errors << "molworld: cannot run " << program << ": " << std::strerror(error) << '\n' << std::flush;
    return SurfaceProgramEnd::NotStarted;
  }
  if (!known) return SurfaceProgramEnd::Exited;  // its end is unknown; the triangle file tells
  return surfaceProgramEnd(status);
}

}  // namespace molworld
