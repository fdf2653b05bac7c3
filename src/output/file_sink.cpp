/*
 * Passes each chunk straight to the descriptor, holding nothing back.
 */
#include "output/file_sink.h"

#include <unistd.h>

#include <new>

#include "output/write_all.h"

namespace molworld {

std::unique_ptr<FileSink> FileSink::adopt(int fd) {
  return std::unique_ptr<FileSink>(new (std::nothrow) FileSink(fd));
}

// Runs here because a base destructor could no longer reach these overrides.
FileSink::~FileSink() { finish(); }

bool FileSink::consume(std::string_view bytes) { return writeAll(fd_, bytes); }

bool FileSink::close() {
  bool ok = fd_ < 0 || ::close(fd_) == 0;
  // Cleared even when closing failed, so a repeated call closes nothing and returns true.
  fd_ = -1;
  return ok;
}

}  // namespace molworld
