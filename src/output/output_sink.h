#pragma once
// Where the VRML writers put their text. Formatting happens here, once;
// what becomes of the bytes (gzip file, string, nothing) is the back end's.
#include <initializer_list>
#include <string>
#include <string_view>

namespace molworld {

// One argument of a template: a real (for %f and %g), an integer (%d) or a text (%s).
struct FormatArg {
  enum class Kind { Real, Integer, Text };
  FormatArg(double v) : kind(Kind::Real), real(v) {}
  FormatArg(float v) : kind(Kind::Real), real(v) {}
  FormatArg(int v) : kind(Kind::Integer), integer(v) {}
  FormatArg(long long v) : kind(Kind::Integer), integer(v) {}
  FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}
  FormatArg(const char* v) : kind(Kind::Text), text(v) {}

  Kind kind;
  double real = 0;
  long long integer = 0;
  std::string_view text;
};

class OutputSink {
 public:
  OutputSink() = default;
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  virtual ~OutputSink() = default;

  // Appends text as it stands.
  void write(std::string_view text);

  // Appends a template with its conversions filled in, in order: %f (six
  // decimals), %g (six significant digits), %d, %s and %c (a text copied as
  // it is), %% (a percent sign). The same bytes as printf would give.
  void print(std::string_view format, std::initializer_list<FormatArg> args);

  // Appends length bytes as they lie in memory, for binary formats.
  void writeBytes(const void* data, std::size_t length);

  // Direct access for writers that format numbers in bulk; flushed as needed.
  std::string& buffer() { return buffer_; }
  void flushIfFull();

  // Hands everything on and closes the back end. Returns false when any
  // write or the close failed; later writes are dropped.
  bool finish();

  // False once a write has failed.
  bool good() const { return good_; }
  // True when the back end failed for want of memory, not on a write.
  bool outOfMemory() const { return outOfMemory_; }

 protected:
  // A back end that fails for want of memory says so before it returns false.
  void noteOutOfMemory() { outOfMemory_ = true; }
  // Takes one chunk of text; returns false on a write error.
  virtual bool consume(std::string_view chunk) = 0;
  // Completes the output; returns false on an error.
  virtual bool close() = 0;

 private:
  static constexpr std::size_t kFlushSize = 1 << 18;
  void flush();

  std::string buffer_;
  bool good_ = true;
  bool finished_ = false;
  bool outOfMemory_ = false;
};

// Keeps everything in memory; for tests and in-memory conversions.
class StringSink : public OutputSink {
 public:
  // The text written so far, including what is still buffered.
  const std::string& text();

 protected:
  bool consume(std::string_view chunk) override;
  bool close() override { return true; }

 private:
  std::string text_;
};

// Drops everything: stands in for an output that could not be opened.
class NullSink : public OutputSink {
 protected:
  bool consume(std::string_view) override { return true; }
  bool close() override { return true; }
};

// Counts the bytes and drops them: measures what a writer produces.
class CountingSink : public OutputSink {
 public:
  std::size_t bytes = 0;

 protected:
  bool consume(std::string_view chunk) override {
    bytes += chunk.size();
    return true;
  }
  bool close() override { return true; }
};

}  // namespace molworld
