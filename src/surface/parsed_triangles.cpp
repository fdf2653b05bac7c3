#include "surface/parsed_triangles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "process/parallel.h"
#include "surface/triangle_reader.h"

namespace molworld {
namespace {

constexpr std::size_t kRecordTokens = 1 + kRecordReals;
constexpr std::size_t kNoFailure = ~std::size_t{0};
// Below this a part is not worth a thread.
constexpr std::size_t kSmallestPart = 1 << 20;

// The white space of scanf in the C locale, as the streaming reader has it.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A read-only mapping of a whole regular file, unmapped when it goes.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      size_ = static_cast<std::size_t>(status.st_size);
      void* data = size_ > 0 ? ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : nullptr;
      if (data != MAP_FAILED) {
        data_ = static_cast<const char*>(data);
        mapped_ = true;
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool mapped() const { return mapped_; }
  std::string_view text() const { return {data_, data_ == nullptr ? 0 : size_}; }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// Calls take(token) for each token that starts in [begin, end); stops when take returns false.
template <class Take>
void forEachToken(std::string_view text, std::size_t begin, std::size_t end, Take take) {
  std::size_t at = begin;
  for (;;) {
    while (at < end && isBlank(text[at])) ++at;
    if (at >= end) return;
    std::size_t stop = at;
    while (stop < text.size() && !isBlank(text[stop])) ++stop;
    if (!take(text.substr(at, stop - at))) return;
    at = stop;
  }
}

// The tokens that start in [begin, end): bytes that are no blank after one
// that is. Each byte is tested on its own, without a branch, so that the
// compiler tests many at once.
std::size_t countTokens(std::string_view text, std::size_t begin, std::size_t end) {
  std::size_t count = begin < end && begin == 0 && !isBlank(text[0]);
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = std::max<std::size_t>(begin, 1); at < end; ++at) {
    unsigned char c = bytes[at], before = bytes[at - 1];
    bool blank = c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
    bool blankBefore = before == ' ' || static_cast<unsigned char>(before - '\t') <= '\r' - '\t';
    count += static_cast<std::size_t>(blankBefore && !blank);
  }
  return count;
}

// Part boundaries where no token is cut: each is the start of a token or
// lies in white space.
std::vector<std::size_t> partBounds(std::string_view text, unsigned parts) {
  std::vector<std::size_t> bounds = {0};
  for (unsigned k = 1; k < parts; ++k) {
    std::size_t at = std::max(bounds.back(), text.size() / parts * k);
    while (at < text.size() && at > 0 && !isBlank(text[at - 1])) ++at;
    bounds.push_back(at);
  }
  bounds.push_back(text.size());
  return bounds;
}

}  // namespace

// Token g of the file into its record; false when it is no number.
bool ParsedTriangles::parseToken(std::string_view token, std::size_t g, Record* list) {
  if (token.size() >= kTriangleBlockSize) return false;
  Record& record = list[g / kRecordTokens];
  std::size_t field = g % kRecordTokens;
  return field == 0 ? parseTriangleIndex(token, record.index) : parseTriangleReal(token, record.corners[field - 1]);
}

std::unique_ptr<ParsedTriangles> ParsedTriangles::parse(const std::filesystem::path& path, unsigned parts) {
  MappedFile file(path);
  if (!file.mapped()) return nullptr;
  std::string_view text = file.text();
  parts = static_cast<unsigned>(std::clamp<std::size_t>(text.size() / kSmallestPart, 1, std::max(parts, 1u)));
  std::vector<std::size_t> bounds = partBounds(text, parts);
  std::vector<std::size_t> first(parts + 1, 0);
  runParts(parts, [&](std::size_t k) { first[k + 1] = countTokens(text, bounds[k], bounds[k + 1]); });
  for (unsigned k = 0; k < parts; ++k) first[k + 1] += first[k];
  const std::size_t tokens = first[parts];
  auto records = std::make_shared<Records>();
  // Left uninitialised: each record is written by the part that parses it.
  records->list.reset(new Record[tokens / kRecordTokens + 1]);
  std::vector<std::size_t> failure(parts, kNoFailure);
  runParts(parts, [&](std::size_t k) {
    std::size_t g = first[k];
    forEachToken(text, bounds[k], bounds[k + 1], [&](std::string_view token) {
      if (parseToken(token, g, records->list.get())) return ++g, true;
      failure[k] = g;
      return false;
    });
  });
  // The reading ends at the first token that is no number, as one reading
  // from the start would: what the parts parsed beyond it is dropped.
  std::size_t end = std::min(tokens, *std::min_element(failure.begin(), failure.end()));
  records->complete = end / kRecordTokens;
  records->tailIndex = end % kRecordTokens != 0;
  records->count = records->complete + (records->tailIndex ? 1 : 0);
  return std::unique_ptr<ParsedTriangles>(new ParsedTriangles(std::move(records)));
}

bool ParsedTriangles::readIndex(std::int32_t& index) {
  if (next_ >= records_->count) return false;
  current_ = next_++;
  index = records_->list[current_].index;
  return true;
}

bool ParsedTriangles::readCorners(TriangleCorners& values) {
  if (current_ >= complete_) return false;
  std::memcpy(values, records_->list[current_].corners, sizeof(TriangleCorners));
  return true;
}

std::unique_ptr<TriangleRecords> ParsedTriangles::readAgainFrom(std::uint64_t offset) const {
  return std::unique_ptr<TriangleRecords>(new ParsedTriangles(records_, static_cast<std::size_t>(offset)));
}

}  // namespace molworld
