#pragma once
// One SURFACE exchange per working directory at a time: the scratch files
// have fixed names, so a second conversion in the same folder waits for
// the first to finish with them.
#include <iosfwd>

namespace molworld {

class FolderLock {
 public:
  // Takes an exclusive lock on the working directory itself (opened read
  // only: unlike the scratch files it stays put while they are recreated),
  // waiting for it when another run holds it and saying so once on notices.
  // Where the folder cannot be opened or locked (no read permission, a file
  // system without locks) the run goes on without, as it did before locks.
  explicit FolderLock(std::ostream& notices);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Whether the lock is held.
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The line a run that has to wait prints.
constexpr const char* kFolderLockNotice =
    "molworld: waiting for the other SURFACE conversion in this folder to finish\n";

}  // namespace molworld
