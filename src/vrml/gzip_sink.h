#pragma once
// The world file: gzip at the level its mode asks for, written through zlib.
#include <zlib.h>

#include <memory>
#include <string>

#include "vrml/output_sink.h"

namespace molworld {

class GzipSink : public OutputSink {
 public:
  // Opens path with a zlib mode such as "w9"; none when the open fails.
  static std::unique_ptr<GzipSink> open(const std::string& path, const char* mode);
  ~GzipSink() override;

 protected:
  bool consume(std::string_view chunk) override;
  bool close() override;

 private:
  explicit GzipSink(gzFile file) : file_(file) {}
  gzFile file_;
};

}  // namespace molworld
