#include "output/staged_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace molworld {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;
// Of the replaced file's name, this much goes into the temporary name, so
// that ".NAME.XXXXXX" stays within the longest name a folder takes.
constexpr std::size_t kNameKept = 200;

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The links of /proc (behind /dev/stdout and /dev/fd/N) name open files
// rather than paths: what they lead to is written in place.
bool onProcessFileSystem(const std::string& folder) {
  struct statfs fs {};
  return ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// What a link holds; empty when it cannot be read whole.
std::string linkText(const std::string& path) {
  char text[PATH_MAX];
  ssize_t n = ::readlink(path.c_str(), text, sizeof text);
  return n > 0 && static_cast<std::size_t>(n) < sizeof text ? std::string(text, static_cast<std::size_t>(n))
                                                            : std::string();
}

// The file that a rename would replace: path after its symbolic links.
struct Target {
  std::string path;  // empty: the output is written in place
  bool exists = false;
  struct stat status {};
};

Target replaceableTarget(const std::string& path) {
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::string name = nameOf(current);
    if (name.empty() || name == "." || name == "..") return {};
    Target target;
    if (::lstat(current.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return {};
      target.path = current;  // a new file
      return target;
    }
    if (!S_ISLNK(target.status.st_mode)) {
      if (!S_ISREG(target.status.st_mode)) return {};
      target.path = current;
      target.exists = true;
      return target;
    }
    if (onProcessFileSystem(folderOf(current))) return {};
    std::string link = linkText(current);
    if (link.empty()) return {};
    current = link.front() == '/' ? link : folderOf(current) + "/" + link;
  }
  return {};  // a loop of links: the open in place reports it
}

// A rename replaces what an open for writing would refuse: a file we may
// not write, or another's file in a sticky folder (such as /tmp). Those stay
// with the open in place, which fails or succeeds as it always did.
bool mayReplace(const Target& target) {
  if (!target.exists) return true;
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  struct stat folder {};
  if (::stat(folderOf(target.path).c_str(), &folder) != 0) return false;
  uid_t me = ::geteuid();
  return !(folder.st_mode & S_ISVTX) || me == 0 || me == target.status.st_uid || me == folder.st_uid;
}

// The mode an ordinary create gives a new file; an existing file's mode,
// owner and group (the special bits only where owner and group could be kept).
void giveMode(int fd, const Target& target) {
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

}  // namespace

StagedFile StagedFile::open(const std::string& path) {
  Target target = replaceableTarget(path);
  if (!target.path.empty() && mayReplace(target)) {
    std::string temporary =
        folderOf(target.path) + "/." + nameOf(target.path).substr(0, kNameKept) + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0) {
      giveMode(fd, target);
      return StagedFile(fd, std::move(temporary), target.path);
    }
    // A folder we may not add to, holding a file we may write: written in
    // place, as it always was. Any other failure (a full disk) leaves the
    // earlier file alone.
    if (!target.exists || (errno != EACCES && errno != EPERM)) return {};
  }
  return StagedFile(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666), {}, {});
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : fd_(other.fd_),
      opened_(other.opened_),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)) {
  other.fd_ = -1;
  other.opened_ = false;
  other.temporary_.clear();
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    discard();
    fd_ = other.fd_;
    opened_ = other.opened_;
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    other.fd_ = -1;
    other.opened_ = false;
    other.temporary_.clear();
  }
  return *this;
}

StagedFile::~StagedFile() { discard(); }

int StagedFile::releaseDescriptor() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool StagedFile::closeDescriptor() {
  if (fd_ < 0) return true;
  bool ok = ::close(fd_) == 0;
  fd_ = -1;
  return ok;
}

bool StagedFile::commit() {
  bool ok = closeDescriptor() && opened_;
  opened_ = false;
  if (temporary_.empty()) return ok;
  if (ok && ::rename(temporary_.c_str(), target_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  discard();
  return false;
}

bool StagedFile::restart() {
  closeDescriptor();
  if (temporary_.empty()) return false;
  fd_ = ::open(temporary_.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  opened_ = fd_ >= 0;
  return opened_;
}

void StagedFile::discard() {
  closeDescriptor();
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace molworld
