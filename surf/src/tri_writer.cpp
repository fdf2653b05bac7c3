#include "tri_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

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

constexpr std::size_t kPending = 2;

// Chunks formatted by one worker and not yet written, oldest first.
struct Pending {
  std::vector<std::vector<char>> buffers;  // kPending of them, each largestChunk() bytes
  std::size_t chunk[kPending] = {};
  std::size_t size[kPending] = {};
  std::size_t first = 0, count = 0;
};

// A buffered write holds the file's lock in the kernel, so writers of one
// file take turns there. A worker that finds the file busy formats its next
// chunk instead of waiting, and writes when it has no free buffer left.
class TurnWriter {
 public:
  TurnWriter(int fd, const TriangleText& text, int threads) : fd_(fd), text_(text), pending_(std::max(threads, 1)) {}

  void format(std::size_t c, int w) {
    if (failure_.failed()) return;
    Pending& p = pending_[static_cast<std::size_t>(w)];
    if (p.buffers.empty()) p.buffers.assign(kPending, std::vector<char>(text_.largestChunk()));
    std::size_t slot = (p.first + p.count) % kPending;
    char* begin = p.buffers[slot].data();
    p.chunk[slot] = c, p.size[slot] = static_cast<std::size_t>(text_.formatChunk(c, begin) - begin);
    ++p.count;
    if (p.count < kPending) {
      std::unique_lock<std::mutex> turn(lock_, std::try_to_lock);
      if (turn.owns_lock()) writeOldest(p);
      return;
    }
    std::lock_guard<std::mutex> turn(lock_);
    while (p.count > 0) writeOldest(p);
  }

  // Writes what the workers still hold; call after all have stopped.
  int finish() {
    for (Pending& p : pending_)
      while (p.count > 0 && !failure_.failed()) writeOldest(p);
    return failure_.get();
  }

 private:
  void writeOldest(Pending& p) {
    std::size_t slot = p.first;
    if (int e = writeAllAt(fd_, p.buffers[slot].data(), p.size[slot], text_.offset(p.chunk[slot]))) failure_.set(e);
    p.first = (p.first + 1) % kPending, --p.count;
  }

  int fd_;
  const TriangleText& text_;
  std::vector<Pending> pending_;
  std::mutex lock_;
  FirstError failure_;
};

}  // namespace

int writeTriangleText(int fd, const TriangleText& text, int threads) {
  if (text.size() == 0) return 0;
  // Space reserved at once: a full disk shows here, and the writes below
  // only fill blocks the file already has.
  if (::fallocate(fd, 0, 0, static_cast<off_t>(text.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    return errno;
  TurnWriter writer(fd, text, threads);
  parallelFor(text.chunks(), threads, [&](std::size_t c, int w) { writer.format(c, w); });
  return writer.finish();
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
