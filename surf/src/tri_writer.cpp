#include "tri_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "parallel.h"
#include "temp_file.h"

namespace surf {
namespace {

// The first errno that any worker reports.
class FirstError {
 public:
  void set(int e) {
    int none = 0;
    error_.compare_exchange_strong(none, e != 0 ? e : EIO);
  }
  bool failed() const { return error_.load() != 0; }
  int get() const { return error_.load(); }

 private:
  std::atomic<int> error_{0};
};

int writeAllAt(int fd, const char* data, std::size_t n, std::uint64_t at) {
  while (n > 0) {
    ssize_t w = ::pwrite(fd, data, n, static_cast<off_t>(at));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return w < 0 ? errno : EIO;
    data += w, n -= static_cast<std::size_t>(w), at += static_cast<std::uint64_t>(w);
  }
  return 0;
}

}  // namespace

int writeTriangleText(int fd, const TriangleText& text, int threads) {
  if (text.size() == 0) return 0;
  // Space reserved at once: a full disk shows here, and the writes below
  // only fill blocks the file already has.
  if (::fallocate(fd, 0, 0, static_cast<off_t>(text.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    return errno;
  FirstError failure;
  std::vector<std::vector<char>> buffers(static_cast<std::size_t>(std::max(threads, 1)));
  parallelFor(text.chunks(), threads, [&](std::size_t c, int w) {
    if (failure.failed()) return;
    std::vector<char>& buf = buffers[static_cast<std::size_t>(w)];
    if (buf.empty()) buf.resize(text.largestChunk());
    char* end = text.formatChunk(c, buf.data());
    if (int e = writeAllAt(fd, buf.data(), static_cast<std::size_t>(end - buf.data()), text.offset(c))) failure.set(e);
  });
  return failure.get();
}

std::string writeTriFile(const std::string& path, const Mesh& mesh, const std::vector<Sphere>& spheres,
                         int threads) {
  TriangleText text(mesh, spheres, threads);
  TempFile tmp(path);
  if (tmp.fd() < 0) return tmp.name() + ": cannot create: " + std::strerror(tmp.error());
  int err = writeTriangleText(tmp.fd(), text, threads);
  if (err == 0) err = tmp.commit();
  if (err == 0) return {};
  return path + ": cannot write: " + std::strerror(err);
}

}  // namespace surf
