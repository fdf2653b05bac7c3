#include "output/block_deflater.h"

#include <sched.h>
#include <zlib.h>

#include <algorithm>
#include <system_error>

namespace molworld {
namespace {

// The cores this process may run on: a job given two cores by taskset or a
// batch scheduler gets two workers, not one per core of the machine.
unsigned usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// The gzip header as zlib writes it: no name, no time, the extra flags of
// the level (2 at level 9, 4 at level 1) and the operating system "Unix".
std::string gzipHeader(int level) {
  char extraFlags = level == 9 ? 2 : level == 1 ? 4 : 0;
  return std::string{'\x1f', '\x8b', 8, 0, 0, 0, 0, 0, extraFlags, 3};
}

void appendLittleEndian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Raw deflate with the window and memory level that gzopen uses.
class RawDeflate {
 public:
  explicit RawDeflate(int level) { ok_ = deflateInit2(&z_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~RawDeflate() {
    if (ok_) deflateEnd(&z_);
  }
  RawDeflate(const RawDeflate&) = delete;
  RawDeflate& operator=(const RawDeflate&) = delete;

  // The deflated block: ends on a byte boundary, or with the final block
  // when last. Returns false when zlib fails.
  bool compress(std::string_view dictionary, std::string_view text, bool last, std::string& out) {
    if (!ok_ || deflateReset(&z_) != Z_OK) return false;
    if (!dictionary.empty() &&
        deflateSetDictionary(&z_, bytes(dictionary), static_cast<uInt>(dictionary.size())) != Z_OK)
      return false;
    z_.next_in = const_cast<Bytef*>(bytes(text));
    z_.avail_in = static_cast<uInt>(text.size());
    int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
    out.resize(deflateBound(&z_, text.size()) + 16);
    std::size_t have = 0;
    for (;;) {
      z_.next_out = reinterpret_cast<Bytef*>(out.data() + have);
      z_.avail_out = static_cast<uInt>(out.size() - have);
      int result = deflate(&z_, flush);
      have = out.size() - z_.avail_out;
      if (result == Z_STREAM_ERROR) return false;
      if (last ? result == Z_STREAM_END : z_.avail_out != 0) break;
      out.resize(out.size() * 2);
    }
    out.resize(have);
    return true;
  }

 private:
  static const Bytef* bytes(std::string_view text) { return reinterpret_cast<const Bytef*>(text.data()); }
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

struct BlockDeflater::Job {
  std::string dictionary;
  std::string text;
  bool last = false;
  std::string compressed;
  std::uint32_t crc = 0;
  bool ok = false;
  bool done = false;

  void compress(RawDeflate& deflater) {
    ok = deflater.compress(dictionary, text, last, compressed);
    crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
  }
};

BlockDeflater::BlockDeflater(Writer writer, int level, unsigned threads)
    : writer_(std::move(writer)), level_(level) {
  if (threads == 0) threads = usableCores();
  maxInFlight_ = 2 * threads;
  current_.reserve(kBlockSize);
  try {
    for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // Fewer threads than asked for; with none at all, submit compresses.
  }
}

BlockDeflater::~BlockDeflater() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  workReady_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

bool BlockDeflater::add(std::string_view text) {
  while (good_ && !finished_ && !text.empty()) {
    // A full block waits for more text before it goes out, so that the
    // last block is never empty unless the whole text is.
    if (current_.size() == kBlockSize) submit(false);
    std::size_t take = std::min(kBlockSize - current_.size(), text.size());
    current_.append(text.substr(0, take));
    text.remove_prefix(take);
  }
  return good_;
}

bool BlockDeflater::finish() {
  if (finished_) return good_;
  if (good_) submit(true);
  finished_ = true;
  while (!inFlight_.empty()) writeOldest();
  std::string trailer;
  appendLittleEndian(trailer, crc_);
  appendLittleEndian(trailer, size_);
  if (good_) good_ = writer_(trailer);
  return good_;
}

void BlockDeflater::submit(bool last) {
  auto job = std::make_unique<Job>();
  job->dictionary = dictionary_;
  job->text.swap(current_);
  job->last = last;
  std::size_t keep = std::min(kDictionarySize, job->text.size());
  dictionary_.assign(job->text, job->text.size() - keep, keep);
  current_.reserve(kBlockSize);
  if (workers_.empty()) {
    RawDeflate deflater(level_);
    job->compress(deflater);
    job->done = true;
  } else {
    std::lock_guard lock(mutex_);
    todo_.push_back(job.get());
  }
  workReady_.notify_one();
  inFlight_.push_back(std::move(job));
  writeFinished();
  while (inFlight_.size() > maxInFlight_) writeOldest();
}

// Waits for the oldest block in flight and writes it.
void BlockDeflater::writeOldest() {
  Job& oldest = *inFlight_.front();
  {
    std::unique_lock lock(mutex_);
    jobDone_.wait(lock, [&] { return oldest.done; });
  }
  emit(oldest);
  inFlight_.pop_front();
}

// Writes the blocks at the head of the queue that are already compressed.
void BlockDeflater::writeFinished() {
  while (!inFlight_.empty()) {
    {
      std::lock_guard lock(mutex_);
      if (!inFlight_.front()->done) return;
    }
    emit(*inFlight_.front());
    inFlight_.pop_front();
  }
}

void BlockDeflater::emit(Job& job) {
  if (!job.ok) good_ = false;
  if (!good_) return;
  if (!headerWritten_) {
    good_ = writer_(gzipHeader(level_));
    headerWritten_ = true;
  }
  if (good_) good_ = writer_(job.compressed);
  crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, job.crc, static_cast<z_off_t>(job.text.size())));
  size_ += static_cast<std::uint32_t>(job.text.size());
}

void BlockDeflater::work() {
  RawDeflate deflater(level_);
  std::unique_lock lock(mutex_);
  for (;;) {
    workReady_.wait(lock, [&] { return stopping_ || !todo_.empty(); });
    if (todo_.empty()) return;
    Job& job = *todo_.front();
    todo_.pop_front();
    lock.unlock();
    job.compress(deflater);
    lock.lock();
    job.done = true;
    jobDone_.notify_all();
  }
}

}  // namespace molworld
