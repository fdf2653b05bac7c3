#pragma once
// One gzip member compressed by several threads at once. The text is cut
// into blocks of 128 KiB; each block is deflated on its own by a worker,
// primed with the 32 KiB of text before it, and ended on a byte boundary
// (an empty stored block), so the pieces joined in order form one ordinary
// deflate stream. The same scheme as pigz; any gzip reader takes the result.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace molworld {

class BlockDeflater {
 public:
  static constexpr std::size_t kBlockSize = 128 * 1024;
  static constexpr std::size_t kDictionarySize = 32 * 1024;

  // Takes compressed bytes in order; returns false on a write error.
  using Writer = std::function<bool(std::string_view)>;

  // Deflates at level (1 to 9) on threads workers (0: one per core); at most
  // twice as many blocks as workers are held in memory at any time.
  BlockDeflater(Writer writer, int level, unsigned threads);
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;
  // Stops the workers; a member not finished stays incomplete.
  ~BlockDeflater();

  // Appends text; returns false once a write has failed (the text is then dropped).
  bool add(std::string_view text);
  // Compresses the rest, writes the trailer; returns false when any write failed.
  bool finish();

 private:
  struct Job;

  void submit(bool last);
  void writeOldest();
  void writeFinished();
  void emit(Job& job);
  void work();

  Writer writer_;
  int level_;
  std::size_t maxInFlight_;
  std::string current_;
  std::string dictionary_;
  std::deque<std::unique_ptr<Job>> inFlight_;
  bool headerWritten_ = false;
  bool good_ = true;
  bool finished_ = false;
  std::uint32_t crc_ = 0;
  std::uint32_t size_ = 0;  // the length modulo 2^32, as the trailer holds it

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable jobDone_;
  std::deque<Job*> todo_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace molworld
