#pragma once
// Lines of PDB text, from a file (plain or gzip) or from memory, read the
// same way: at most 149 characters at a time, line end kept where it fits,
// so a longer line comes as several pieces.
#include <zlib.h>

#include <memory>
#include <string>
#include <string_view>

namespace molworld {

constexpr std::size_t kLineBufferSize = 150;

class LineSource {
 public:
  virtual ~LineSource() = default;
  // Goes back to the first line.
  virtual void rewind() = 0;
  // The next piece of text; false at the end of the input (or on a read error).
  virtual bool next(std::string_view& line) = 0;
  // True when reading stopped on an error rather than at the end.
  virtual bool failed() const { return false; }
};

// A file opened through zlib, which reads plain and gzip text alike.
class GzipLineSource : public LineSource {
 public:
  // None when the file cannot be opened.
  static std::unique_ptr<GzipLineSource> open(const std::string& path);
  ~GzipLineSource() override;
  void rewind() override;
  bool next(std::string_view& line) override;
  bool failed() const override { return failed_; }

 private:
  explicit GzipLineSource(gzFile file) : file_(file) {}
  gzFile file_;
  bool failed_ = false;
  char buffer_[kLineBufferSize];
};

// PDB text held in memory; for tests and in-memory conversions.
class StringLineSource : public LineSource {
 public:
  explicit StringLineSource(std::string text) : text_(std::move(text)) {}
  void rewind() override { position_ = 0; }
  bool next(std::string_view& line) override;

 private:
  std::string text_;
  std::size_t position_ = 0;
};

}  // namespace molworld
