#pragma once
#include <csignal>
#include <iterator>
#include <string>

namespace surf {

// A new file for writing beside `target`, named "<target>.tmp<pid>-<random>"
// and created exclusively: an existing file or a link under that name is
// never opened, truncated or followed. While it lives, the signals that end
// a run (INT, TERM, HUP, QUIT; those the caller ignores stay ignored) remove
// the file first, and a file-size limit makes writes fail with EFBIG instead
// of ending the run. The file is removed when the object dies unless commit()
// renamed it onto its target. One at a time: the signal handler knows one
// name. Made, committed and destroyed while no other thread runs (the ending
// signals are held back in the calling thread while the handler's name changes).
class TempFile {
 public:
  explicit TempFile(const std::string& target);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // The descriptor (open for reading and writing), or -1 when creation failed.
  int fd() const { return fd_; }
  // errno of the failed creation; 0 when the file exists.
  int error() const { return error_; }
  const std::string& name() const { return name_; }

  // Closes the file and renames it onto the target; returns 0, or the errno
  // of what failed (the file is then removed).
  int commit();

 private:
  void removeFile();

  static constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  static constexpr std::size_t kSignals = std::size(kEnding);
  struct sigaction old_[kSignals] {};  // the handlers to restore
  bool set_[kSignals] = {};
  struct sigaction oldFsize_ {};
  bool setFsize_ = false;
  std::string target_, name_;
  int fd_ = -1;
  int error_ = 0;
  bool registered_ = false;
};

}  // namespace surf
