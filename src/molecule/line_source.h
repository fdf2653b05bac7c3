#pragma once
// The text of a structure file, from a file (plain or gzip) or from memory,
// read once from its start: as PDB lines, at most 149 characters at a time
// with the line end kept where it fits (a longer line comes as several
// pieces), or as plain bytes for readers of other formats.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace molworld {

constexpr std::size_t kLineBufferSize = 150;

class LineSource {
 public:
  LineSource();
  virtual ~LineSource() = default;
  LineSource(const LineSource&) = delete;
  LineSource& operator=(const LineSource&) = delete;

  // The next piece: up to and including the next line end (a line feed, a
  // carriage return and line feed, or a carriage return alone), at most 149
  // characters, and of those only the ones before a NUL byte (the rest of
  // such a piece is passed over). False at the end of the input or on a read
  // error. The text stays valid until the next call.
  bool next(std::string_view& line);
  // Copies up to size bytes not read yet into buffer; 0 at the end or on a
  // read error.
  std::size_t read(char* buffer, std::size_t size);
  // The bytes ahead, at most limit of them (fewer only at the end of the
  // input), without reading past them.
  std::string_view peek(std::size_t limit);
  // True when reading stopped on an error rather than at the end.
  bool failed() const { return failed_; }
  // At least the number of bytes the source can give in all, so that no
  // buffer for its text need be larger; SIZE_MAX when nothing is known.
  virtual std::size_t sizeBound() { return SIZE_MAX; }

 protected:
  // Reads up to size bytes into buffer; returns how many, 0 at the end, and
  // a negative value on an error.
  virtual long long readSome(char* buffer, std::size_t size) = 0;

 private:
  // Makes at least wanted bytes ahead available where the input has them.
  void fill(std::size_t wanted);

  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

// A file opened through zlib, which reads plain and gzip text alike.
class GzipLineSource : public LineSource {
 public:
  // None when the file cannot be opened or is no regular file (a directory,
  // a pipe, a device such as /dev/zero): such an input either reads nothing
  // or never ends.
  static std::unique_ptr<GzipLineSource> open(const std::string& path);
  ~GzipLineSource() override;
  // The file's size, or for gzip the most that deflate can pack into it.
  std::size_t sizeBound() override;

 protected:
  long long readSome(char* buffer, std::size_t size) override;

 private:
  GzipLineSource(gzFile file, std::size_t fileSize) : file_(file), fileSize_(fileSize) {}
  gzFile file_;
  std::size_t fileSize_;
};

// Text held in memory; for tests and in-memory conversions.
class StringLineSource : public LineSource {
 public:
  explicit StringLineSource(std::string text) : text_(std::move(text)) {}
  std::size_t sizeBound() override { return text_.size(); }

 protected:
  long long readSome(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace molworld
