#include "surface/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

namespace molworld {
namespace {

bool lock(int fd, int how) {
  int result;
  while ((result = ::flock(fd, how)) != 0 && errno == EINTR) {
  }
  return result == 0;
}

}  // namespace

FolderLock::FolderLock(std::ostream& notices) {
  // Not inherited by surf: the lock ends with this run, never later.
  int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (!lock(fd, LOCK_EX | LOCK_NB)) {
    bool busy = errno == EWOULDBLOCK;
    if (busy) notices << kFolderLockNotice << std::flush;
    if (!busy || !lock(fd, LOCK_EX)) {
      ::close(fd);
      return;
    }
  }
  fd_ = fd;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor releases the lock
}

}  // namespace molworld
