#include "temp_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <span>

namespace surf {
namespace {

// The temporary file's name, for the handler below: a run stopped by a signal
// while the file is being written removes it, so nothing is left behind.
char gTempName[4096];
volatile std::sig_atomic_t gTempNamed = 0;

constexpr int kCreateTries = 16;  // fresh random names tried when one is taken

extern "C" void removeTempAndResignal(int sig) {
  if (gTempNamed) ::unlink(gTempName);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered with its usual effect once the handler returns
}

// The ending signals held back while alive, so that creating, renaming or
// removing the file and telling the handler about it happen as one step.
class HoldEndingSignals {
 public:
  explicit HoldEndingSignals(std::span<const int> signals) {
    sigset_t set;
    sigemptyset(&set);
    for (int s : signals) sigaddset(&set, s);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
  }
  ~HoldEndingSignals() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  HoldEndingSignals(const HoldEndingSignals&) = delete;
  HoldEndingSignals& operator=(const HoldEndingSignals&) = delete;

 private:
  sigset_t old_;
};

// Eight hex digits from the kernel's random source (the process id and a
// counter when it has none to give).
std::string randomTag(int attempt) {
  unsigned v = 0;
  if (::getrandom(&v, sizeof v, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof v))
    v = static_cast<unsigned>(::getpid()) * 2654435761u + static_cast<unsigned>(attempt);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

}  // namespace

TempFile::TempFile(const std::string& target) : target_(target) {
  struct sigaction act {};
  act.sa_handler = removeTempAndResignal;
  sigfillset(&act.sa_mask);
  for (std::size_t n = 0; n < kSignals; ++n) {
    ::sigaction(kEnding[n], nullptr, &old_[n]);
    set_[n] = old_[n].sa_handler != SIG_IGN && ::sigaction(kEnding[n], &act, nullptr) == 0;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  setFsize_ = ::sigaction(SIGXFSZ, &ignore, &oldFsize_) == 0;
  HoldEndingSignals hold(kEnding);
  std::string stem = target + ".tmp" + std::to_string(static_cast<long>(::getpid())) + "-";
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    name_ = stem + randomTag(attempt);
    fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0 || errno != EEXIST) break;
  }
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  if (name_.size() < sizeof gTempName) {
    std::memcpy(gTempName, name_.c_str(), name_.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before the flag says so
    gTempNamed = 1;
    registered_ = true;
  }
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (error_ == 0 && !name_.empty()) removeFile();
  for (std::size_t n = 0; n < kSignals; ++n)
    if (set_[n]) ::sigaction(kEnding[n], &old_[n], nullptr);
  if (setFsize_) ::sigaction(SIGXFSZ, &oldFsize_, nullptr);
}

void TempFile::removeFile() {
  HoldEndingSignals hold(kEnding);
  ::unlink(name_.c_str());
  if (registered_) gTempNamed = 0;
  registered_ = false;
  name_.clear();
}

int TempFile::commit() {
  int err = 0;
  if (::close(fd_) != 0) err = errno;
  fd_ = -1;
  if (err == 0) {
    HoldEndingSignals hold(kEnding);
    if (::rename(name_.c_str(), target_.c_str()) == 0) {
      if (registered_) gTempNamed = 0;
      registered_ = false;
      name_.clear();
      return 0;
    }
    err = errno;
  }
  removeFile();
  return err;
}

}  // namespace surf
