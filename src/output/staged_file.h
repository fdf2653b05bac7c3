#pragma once
// The world's output, held back until the world is whole: only commit()
// makes it appear, so a run that fails or is stopped leaves an earlier
// file as it was and no new file behind.
//
// A regular file is staged in its own folder, as an unnamed file where the
// file system allows it (O_TMPFILE: even SIGKILL leaves nothing), else
// under a temporary name ".NAME.XXXXXX", and renamed over the file once
// complete. What cannot be replaced by a rename (standard output, a pipe, a
// device, a file we may write but not replace) is staged in an unnamed file
// in $TMPDIR (else /tmp) and copied out by the commit; only where no such
// file can be made is it written as it goes.
//
// Any format's sink writes into descriptor(); the caller commits or drops.
#include <string>

#include "output/output_target.h"

namespace molworld {

class StagedFile {
 public:
  // Opens the output named path for writing ("-" is standard output). A
  // symbolic link is followed to the file it names, and that file is the
  // one replaced (but see refusedLink); a new file gets the mode an
  // ordinary create gives (0666 less the umask), an existing one keeps its
  // mode and, where it may, its owner. No descriptor when the open fails
  // (errno then says why).
  static StagedFile open(const std::string& path);

  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Drops what was written unless it was committed.
  ~StagedFile();

  // Where the world is written; -1 when the open failed.
  int descriptor() const { return fd_; }
  // A descriptor of its own on the same file, for a sink that closes what
  // it is given; -1 when there is none.
  int sinkDescriptor() const;
  // The temporary name while the world has one (for a stop to remove);
  // empty for an unnamed file and for an output written as it goes.
  const std::string& temporaryPath() const { return temporary_; }
  // Whether the open was refused because path is a link that the kernel's
  // protected_symlinks rule would not follow.
  bool refusedLink() const { return refusedLink_; }

  // Puts the whole world in place: renamed over the file, or copied out.
  // False when that fails or nothing was opened: then nothing appears and
  // an earlier file stays (but an output written as it goes keeps what it
  // got, and one copied out may have got a part).
  bool commit();
  // Drops what was written: the unnamed or temporary file goes, nothing is
  // copied out.
  void discard();

 private:
  enum class Kind { None, Unnamed, Named, Copied, Direct };
  static StagedFile openFile(const OutputTarget& target);
  static StagedFile openInPlace(const std::string& path);
  static StagedFile openCopied(int out, bool ownsOut, bool truncate);
  bool linkUnnamed();
  bool copyOut();
  void closeAll();

  Kind kind_ = Kind::None;
  int fd_ = -1;
  int target_ = -1;          // Copied, Direct: the output itself
  bool ownsTarget_ = false;  // whether it is ours to close
  bool truncate_ = false;    // Copied: a regular file emptied before the copy
  bool refusedLink_ = false;
  std::string temporary_;    // Named: the temporary name
  std::string path_;         // Unnamed, Named: the file replaced
};

}  // namespace molworld
