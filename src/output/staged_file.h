#pragma once
// The world's file, written under a temporary name in the folder of the file
// it replaces and renamed over it only once complete: a run that fails or is
// stopped leaves the earlier file as it was. Outputs that are no regular file
// (a terminal, a pipe, /dev/stdout) cannot be replaced and are written in
// place, as an ordinary create would.
#include <string>

namespace molworld {

class StagedFile {
 public:
  // Opens path for writing. A symbolic link is followed to the file it
  // names, and that file is the one replaced; a new file gets the mode an
  // ordinary create gives (0666 less the umask), an existing one keeps its
  // mode and, where it may, its owner. No descriptor when the open fails
  // (errno then says why).
  static StagedFile open(const std::string& path);

  StagedFile() = default;
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&& other) noexcept;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // Removes the temporary file unless it was committed.
  ~StagedFile();

  // The open file; -1 when the open failed or the descriptor was released.
  int descriptor() const { return fd_; }
  // Hands the descriptor over: from then on the caller closes it.
  int releaseDescriptor();
  // The temporary name while there is one; empty when writing in place.
  const std::string& temporaryPath() const { return temporary_; }

  // Moves the complete file into place (closing the descriptor if still
  // held). False when that fails, or nothing was opened: then the
  // temporary file is removed and the earlier file stays.
  bool commit();
  // Removes the temporary file; an output written in place stays as it is.
  void discard();
  // Empties the temporary file and opens it again for a new start; false
  // (and nothing opened) when the output is written in place or the file
  // cannot be opened again.
  bool restart();

 private:
  StagedFile(int fd, std::string temporary, std::string target)
      : fd_(fd), opened_(fd >= 0), temporary_(std::move(temporary)), target_(std::move(target)) {}
  bool closeDescriptor();

  int fd_ = -1;
  bool opened_ = false;
  std::string temporary_;
  std::string target_;
};

}  // namespace molworld
