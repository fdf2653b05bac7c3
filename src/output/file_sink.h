#pragma once
// A world file written as it stands, for the binary formats (GLB, STL)
// that are not compressed.
#include <memory>

#include "output/output_sink.h"

namespace molworld {

class FileSink : public OutputSink {
 public:
  // Writes into fd, open for writing; the sink closes it. None when the
  // sink cannot be made: fd is then still the caller's.
  static std::unique_ptr<FileSink> adopt(int fd);
  ~FileSink() override;

 protected:
  bool consume(std::string_view chunk) override;
  bool close() override;

 private:
  explicit FileSink(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace molworld
