#include "output/block_deflater.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "output/deflate_join.h"
#include "output/gzip_format.h"
#include "process/cores.h"
#include "process/parallel.h"

namespace molworld {
namespace {

// Room for any block compressed by any level, and for the joint.
std::size_t outputCapacity() {
  return libdeflate_deflate_compress_bound(nullptr, BlockDeflater::kBlockSize) + DeflateJoiner::kGrowth;
}

}  // namespace

// One block of text and its compressed form; done is guarded by the mutex.
struct BlockDeflater::Slot {
  std::unique_ptr<unsigned char[]> text;
  std::unique_ptr<unsigned char[]> out;
  std::size_t size = 0;
  std::size_t outSize = 0;
  std::uint32_t crc = 0;
  bool last = false;
  bool ok = false;
  bool done = false;
};

// What one thread compresses with. Everything is allocated by the thread
// that sets it up; compressing allocates nothing.
struct BlockDeflater::Compressor {
  BlockDeflater* owner = nullptr;
  libdeflate_compressor* deflater = nullptr;
  std::unique_ptr<DeflateJoiner> joiner;

  ~Compressor() { libdeflate_free_compressor(deflater); }

  void compress(Slot& slot) const {
    std::size_t room = outputCapacity() - DeflateJoiner::kGrowth;
    std::size_t size =
        libdeflate_deflate_compress(deflater, slot.text.get(), slot.size, slot.out.get(), room);
    if (size != 0 && !slot.last) size = joiner->continueStream(slot.out.get(), size);
    slot.outSize = size;
    slot.ok = size != 0;
    slot.crc = static_cast<std::uint32_t>(libdeflate_crc32(0, slot.text.get(), slot.size));
  }
};

BlockDeflater::BlockDeflater(Writer writer, int level) : writer_(std::move(writer)), level_(level) {}

std::unique_ptr<BlockDeflater> BlockDeflater::create(Writer writer, int level, unsigned threads) {
  if (threads == kEveryCore) threads = usableCores();
  std::unique_ptr<BlockDeflater> blocks(new (std::nothrow) BlockDeflater(std::move(writer), level));
  if (!blocks) return nullptr;
  try {
    // Reserved up front: once a thread runs, nothing may fail to be recorded.
    blocks->compressors_.reserve(threads);
    blocks->slots_.reserve(2 * threads);
    blocks->threads_.reserve(threads);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  while (blocks->workers() < threads && blocks->addWorker()) {
  }
  if (blocks->workers() == 0 && !(blocks->addCompressor() && blocks->addSlot())) return nullptr;
  return blocks;
}

// A compressor, two blocks and a thread; nothing is kept when any of them
// cannot be had.
bool BlockDeflater::addWorker() {
  std::size_t slots = slots_.size();
  if (addCompressor() && addSlot() && addSlot()) {
    pthread_t thread;
    if (startThread(thread, &BlockDeflater::work, compressors_.back().get())) {
      threads_.push_back(thread);
      return true;
    }
  }
  if (compressors_.size() > threads_.size()) compressors_.pop_back();
  slots_.resize(slots);
  return false;
}

bool BlockDeflater::addCompressor() {
  std::unique_ptr<Compressor> compressor(new (std::nothrow) Compressor);
  if (!compressor) return false;
  compressor->owner = this;
  compressor->deflater = libdeflate_alloc_compressor(level_);
  compressor->joiner.reset(new (std::nothrow) DeflateJoiner);
  if (compressor->deflater == nullptr || !compressor->joiner || !compressor->joiner->ready()) return false;
  compressors_.push_back(std::move(compressor));
  return true;
}

bool BlockDeflater::addSlot() {
  std::unique_ptr<Slot> slot(new (std::nothrow) Slot);
  if (!slot) return false;
  slot->text.reset(new (std::nothrow) unsigned char[kBlockSize]);
  slot->out.reset(new (std::nothrow) unsigned char[outputCapacity()]);
  if (!slot->text || !slot->out) return false;
  slots_.push_back(std::move(slot));
  return true;
}

BlockDeflater::~BlockDeflater() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

bool BlockDeflater::add(std::string_view text) {
  while (good_ && !finished_ && !text.empty()) {
    // A full block waits for more text before it goes out, so that the
    // last block is never empty.
    if (filling().size == kBlockSize) submit(false);
    Slot& slot = filling();
    std::size_t take = std::min(kBlockSize - slot.size, text.size());
    std::memcpy(slot.text.get() + slot.size, text.data(), take);
    slot.size += take;
    text.remove_prefix(take);
  }
  return good_;
}

bool BlockDeflater::finish() {
  if (finished_) return good_;
  if (good_) submit(true);
  finished_ = true;
  while (written_ < submitted_) writeOldest();
  if (good_) good_ = writer_(gzipTrailer(crc_, size_));
  return good_;
}

void BlockDeflater::submit(bool last) {
  Slot& slot = filling();
  slot.last = last;
  if (threads_.empty()) {
    compressors_.front()->compress(slot);
    slot.done = true;
    ++submitted_;
    ++taken_;
  } else {
    {
      std::lock_guard lock(mutex_);
      slot.done = false;
      ++submitted_;
    }
    workReady_.notify_one();
  }
  writeFinished();
  // The next block to fill must have been written out.
  while (submitted_ - written_ >= slots_.size()) writeOldest();
}

// Waits for the oldest block not yet written and writes it.
void BlockDeflater::writeOldest() {
  Slot& oldest = *slots_[written_ % slots_.size()];
  {
    std::unique_lock lock(mutex_);
    blockDone_.wait(lock, [&] { return oldest.done; });
  }
  emit(oldest);
}

// Writes the blocks at the head of the order that are already compressed.
void BlockDeflater::writeFinished() {
  while (written_ < submitted_) {
    Slot& oldest = *slots_[written_ % slots_.size()];
    {
      std::lock_guard lock(mutex_);
      if (!oldest.done) return;
    }
    emit(oldest);
  }
}

void BlockDeflater::emit(Slot& slot) {
  if (!slot.ok) good_ = false;
  if (good_ && !headerWritten_) {
    good_ = writer_(kGzipHeader);
    headerWritten_ = true;
  }
  if (good_) good_ = writer_({reinterpret_cast<const char*>(slot.out.get()), slot.outSize});
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, slot.crc, static_cast<z_off_t>(slot.size)));
  size_ += static_cast<std::uint32_t>(slot.size);
  slot.size = 0;
  ++written_;
}

void* BlockDeflater::work(void* argument) {
  const Compressor& compressor = *static_cast<Compressor*>(argument);
  BlockDeflater& self = *compressor.owner;
  std::unique_lock lock(self.mutex_);
  for (;;) {
    self.workReady_.wait(lock, [&] { return self.stopping_ || self.taken_ < self.submitted_; });
    if (self.stopping_) return nullptr;
    Slot& slot = *self.slots_[self.taken_++ % self.slots_.size()];
    lock.unlock();
    compressor.compress(slot);
    lock.lock();
    slot.done = true;
    self.blockDone_.notify_all();
  }
}

}  // namespace molworld
