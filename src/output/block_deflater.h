#pragma once
// One gzip member compressed by several threads at once. The text is cut
// into blocks of 1 MiB; a worker compresses each on its own with libdeflate
// (which takes no dictionary, so blocks share nothing), makes every block
// but the last continue into the next (output/deflate_join.h), and the
// blocks are written in order: one ordinary deflate stream that any gzip
// reader takes. At 1 MiB a block loses about 0.25% against one stream.
#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace molworld {

class BlockDeflater {
 public:
  static constexpr std::size_t kBlockSize = 1 << 20;
  // A thread count: one worker per core the process may use.
  static constexpr unsigned kEveryCore = ~0u;

  // Takes compressed bytes in order; returns false on a write error.
  using Writer = std::function<bool(std::string_view)>;

  // Compresses at libdeflate level (1 to 12) on threads workers, each with
  // two blocks of memory; fewer when threads or memory run short, and on
  // the calling thread when there are none (threads 0, or none could be
  // had). None when there is not even memory for that.
  static std::unique_ptr<BlockDeflater> create(Writer writer, int level, unsigned threads);
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;
  // Stops the workers; a member not finished stays incomplete.
  ~BlockDeflater();

  // Appends text; returns false once a write has failed (the text is then dropped).
  bool add(std::string_view text);
  // Compresses the rest, writes the trailer; returns false when any write failed.
  bool finish();

  // The threads compressing; 0 when the calling thread does it.
  unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

 private:
  struct Slot;
  struct Compressor;

  BlockDeflater(Writer writer, int level);
  bool addWorker();
  bool addCompressor();
  bool addSlot();
  static void* work(void* self);

  Slot& filling() { return *slots_[submitted_ % slots_.size()]; }
  void submit(bool last);
  void writeOldest();
  void writeFinished();
  void emit(Slot& slot);

  Writer writer_;
  int level_;
  std::vector<std::unique_ptr<Compressor>> compressors_;
  std::vector<std::unique_ptr<Slot>> slots_;
  // Blocks in order: handed to the workers, taken by one, and written.
  std::uint64_t submitted_ = 0, taken_ = 0, written_ = 0;
  bool headerWritten_ = false;
  bool good_ = true;
  bool finished_ = false;
  std::uint32_t crc_ = 0;
  std::uint32_t size_ = 0;  // the length modulo 2^32, as the trailer holds it

  std::mutex mutex_;
  std::condition_variable workReady_;
  std::condition_variable blockDone_;
  bool stopping_ = false;
  std::vector<pthread_t> threads_;
};

}  // namespace molworld
