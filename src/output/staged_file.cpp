#include "output/staged_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace molworld {
namespace {

// Of the replaced file's name, this much goes into the temporary name, so
// that ".NAME.XXXXXX" stays within the longest name a folder takes.
constexpr std::size_t kNameKept = 200;
constexpr int kNameTries = 100;
constexpr std::size_t kCopyChunk = 1 << 16;

std::string temporaryPattern(const std::string& path) {
  return folderOf(path) + "/." + nameOf(path).substr(0, kNameKept) + ".XXXXXX";
}

// pattern with its XXXXXX replaced by random letters and digits.
std::string randomName(std::string pattern) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(std::rand());
  for (std::size_t i = 0; i < sizeof bytes; ++i) pattern[pattern.size() - sizeof bytes + i] = kLetters[bytes[i] % 62];
  return pattern;
}

// An unnamed file in folder, for reading and writing; -1 where the file
// system has no unnamed files. Linking it into place needs /proc's link to
// its descriptor (or root's AT_EMPTY_PATH): without /proc it is not used.
int unnamedFile(const std::string& folder, int flags) {
  if (::access("/proc/self/fd", X_OK) != 0) return -1;
  return ::open(folder.c_str(), O_TMPFILE | flags | O_CLOEXEC, 0600);
}

// The staging area for what is copied out: an unnamed file, or a named one
// removed at once, in $TMPDIR (else /tmp); -1 when none can be made.
int scratchFile() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string folder = tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
  int fd = unnamedFile(folder, O_RDWR);
  if (fd >= 0) return fd;
  std::string name = folder + "/.molworld.XXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// The mode an ordinary create gives a new file; an existing file's mode,
// owner and group (the special bits only where owner and group could be kept).
void giveMode(int fd, const OutputTarget& target) {
  if (!target.exists) {
    mode_t mask = ::umask(0);  // reading the umask means setting it: put it back at once
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  const struct stat& old = target.status;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Not allowed to give it away: it is ours, as a file we create is.
  }
  struct stat now {};
  bool kept = ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
  ::fchmod(fd, old.st_mode & (kept ? 07777 : 0777));
}

// Writes all of bytes to fd, waiting where the reader is slow.
bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {  // a non-blocking pipe
      struct pollfd ready = {fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

StagedFile StagedFile::open(const std::string& path) {
  OutputTarget target = outputTarget(path);
  switch (target.kind) {
    case OutputTarget::Kind::File: return openFile(target);
    case OutputTarget::Kind::StandardOutput: return openCopied(STDOUT_FILENO, false, false);
    case OutputTarget::Kind::UnfollowedLink: {
      StagedFile refused;
      refused.refusedLink_ = true;
      errno = EACCES;
      return refused;
    }
    case OutputTarget::Kind::InPlace: break;
  }
  return openInPlace(path);
}

StagedFile StagedFile::openInPlace(const std::string& path) {
  // No O_TRUNC and no O_CREAT: nothing of an earlier file is lost, and no
  // file appears, before the commit.
  int out = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return {};
  struct stat status {};
  bool regular = ::fstat(out, &status) == 0 && S_ISREG(status.st_mode);
  return openCopied(out, true, regular);
}

StagedFile StagedFile::openFile(const OutputTarget& target) {
  StagedFile file;
  file.path_ = target.path;
  file.fd_ = unnamedFile(folderOf(target.path), O_WRONLY);
  if (file.fd_ >= 0) {
    file.kind_ = Kind::Unnamed;
  } else {
    file.temporary_ = temporaryPattern(target.path);
    file.fd_ = ::mkostemp(file.temporary_.data(), O_CLOEXEC);
    if (file.fd_ < 0) {
      // A folder we may not add to, holding a file we may write: written in
      // place, as it always was. Any other failure (a full disk) leaves the
      // earlier file alone.
      if (target.exists && (errno == EACCES || errno == EPERM)) return openInPlace(target.path);
      return {};
    }
    file.kind_ = Kind::Named;
  }
  giveMode(file.fd_, target);
  return file;
}

StagedFile StagedFile::openCopied(int out, bool ownsOut, bool truncate) {
  StagedFile file;
  file.target_ = out;
  file.ownsTarget_ = ownsOut;
  file.fd_ = scratchFile();
  if (file.fd_ >= 0) {
    file.kind_ = Kind::Copied;
    file.truncate_ = truncate;
  } else {
    // Nowhere to hold it back: written as it goes, as an ordinary open would.
    if (truncate && ::ftruncate(out, 0) != 0) {
      file.closeAll();
      return {};
    }
    file.kind_ = Kind::Direct;
    file.fd_ = out;
  }
  return file;
}

StagedFile::StagedFile(StagedFile&& other) noexcept { *this = std::move(other); }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    discard();
    kind_ = other.kind_;
    fd_ = other.fd_;
    target_ = other.target_;
    ownsTarget_ = other.ownsTarget_;
    truncate_ = other.truncate_;
    refusedLink_ = other.refusedLink_;
    temporary_ = std::move(other.temporary_);
    path_ = std::move(other.path_);
    other.kind_ = Kind::None;
    other.fd_ = other.target_ = -1;
    other.ownsTarget_ = false;
    other.temporary_.clear();
  }
  return *this;
}

StagedFile::~StagedFile() { discard(); }

int StagedFile::sinkDescriptor() const { return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

bool StagedFile::commit() {
  bool ok = false;
  switch (kind_) {
    case Kind::None: break;
    case Kind::Unnamed: ok = linkUnnamed(); break;
    case Kind::Named: {
      int fd = fd_;
      fd_ = -1;
      ok = ::close(fd) == 0 && ::rename(temporary_.c_str(), path_.c_str()) == 0;
      if (ok) temporary_.clear();
      break;
    }
    case Kind::Copied: ok = copyOut(); break;
    case Kind::Direct: ok = true; break;
  }
  if (kind_ == Kind::Direct && ownsTarget_) {
    ok = ::close(target_) == 0 && ok;
    fd_ = target_ = -1;
  }
  discard();
  return ok;
}

// An unnamed file is given a temporary name first (link() cannot replace a
// file), then renamed over the file: only between the two has it a name.
bool StagedFile::linkUnnamed() {
  const std::string pattern = temporaryPattern(path_);
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(fd_);
  for (int tries = 0; tries < kNameTries; ++tries) {
    std::string name = randomName(pattern);
    int linked = ::linkat(fd_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && errno != EEXIST)
      linked = ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (linked != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    if (ok && ::rename(name.c_str(), path_.c_str()) == 0) return true;
    ::unlink(name.c_str());
    return false;
  }
  return false;
}

// A regular file is emptied only now, as an ordinary open for writing
// would have emptied it: until here it kept what it held.
bool StagedFile::copyOut() {
  if (truncate_ && ::ftruncate(target_, 0) != 0) return false;
  char chunk[kCopyChunk];
  for (off_t at = 0;;) {
    ssize_t n = ::pread(fd_, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    if (!writeAll(target_, chunk, static_cast<std::size_t>(n))) return false;
    at += n;
  }
  if (!ownsTarget_) return true;
  int out = target_;
  target_ = -1;
  return ::close(out) == 0;
}

void StagedFile::discard() {
  closeAll();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  kind_ = Kind::None;
}

void StagedFile::closeAll() {
  if (fd_ >= 0 && fd_ != target_) ::close(fd_);
  if (target_ >= 0 && ownsTarget_) ::close(target_);
  fd_ = target_ = -1;
}

}  // namespace molworld
