#include "output/output_target.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace molworld {
namespace {

// As many links as the system itself follows in one path.
constexpr int kMaxLinks = 40;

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

// The kernel's rule (fs.protected_symlinks): in a sticky folder that others
// may write, only a link of the follower's or of the folder's owner is
// followed. Otherwise anyone could plant a link in /tmp that turns our
// write into one over a file of ours elsewhere.
bool kernelWouldFollow(const std::string& link, const struct stat& linkStatus) {
  struct stat folder {};
  if (::stat(folderOf(link).c_str(), &folder) != 0) return false;
  if (!(folder.st_mode & S_ISVTX) || !(folder.st_mode & S_IWOTH)) return true;
  return linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == folder.st_uid;
}

// A rename replaces what an open for writing would refuse: a file we may
// not write, or another's file in a sticky folder (such as /tmp). Those stay
// with the open in place, which fails or succeeds as it always did.
bool mayReplace(const OutputTarget& target) {
  if (!target.exists) return true;
  if (::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return false;
  struct stat folder {};
  if (::stat(folderOf(target.path).c_str(), &folder) != 0) return false;
  uid_t me = ::geteuid();
  return !(folder.st_mode & S_ISVTX) || me == 0 || me == target.status.st_uid || me == folder.st_uid;
}

OutputTarget ofKind(OutputTarget::Kind kind, std::string path = {}) {
  OutputTarget target;
  target.kind = kind;
  target.path = std::move(path);
  return target;
}

OutputTarget inPlace() { return ofKind(OutputTarget::Kind::InPlace); }

}  // namespace

std::string folderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool namesStandardOutput(const std::string& path) {
  if (path == "-") return true;
  struct stat named {}, out {};
  return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 && named.st_dev == out.st_dev &&
         named.st_ino == out.st_ino;
}

OutputTarget outputTarget(const std::string& path) {
  if (namesStandardOutput(path)) return ofKind(OutputTarget::Kind::StandardOutput);
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    std::string name = nameOf(current);
    if (name.empty() || name == "." || name == "..") return inPlace();
    OutputTarget target = ofKind(OutputTarget::Kind::File, current);
    if (::lstat(current.c_str(), &target.status) != 0) {
      if (errno != ENOENT) return inPlace();
      return target;  // a new file
    }
    if (!S_ISLNK(target.status.st_mode)) {
      if (!S_ISREG(target.status.st_mode)) return inPlace();
      target.exists = true;
      return mayReplace(target) ? target : inPlace();
    }
    if (!kernelWouldFollow(current, target.status)) return ofKind(OutputTarget::Kind::UnfollowedLink, current);
    if (onProcessFileSystem(folderOf(current))) return inPlace();
    std::string link = linkText(current);
    if (link.empty()) return inPlace();
    current = link.front() == '/' ? link : folderOf(current) + "/" + link;
  }
  return inPlace();  // a loop of links: the open in place reports it
}

}  // namespace molworld
