#include "molecule/line_source.h"

#include <cstring>
#include <filesystem>

namespace molworld {

std::unique_ptr<GzipLineSource> GzipLineSource::open(const std::string& path) {
  // A directory opens like a file but reads nothing: it is no input file.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return nullptr;
  gzFile file = gzopen(path.c_str(), "r");
  if (file == nullptr) return nullptr;
  gzbuffer(file, 1 << 17);
  return std::unique_ptr<GzipLineSource>(new GzipLineSource(file));
}

GzipLineSource::~GzipLineSource() { gzclose(file_); }

// Every pass starts over from the first line. A pipe or terminal cannot go
// back: the later passes would then read nothing and leave every atom at the
// origin, so a failed rewind fails the pass.
void GzipLineSource::rewind() { failed_ = gzrewind(file_) != 0; }

bool GzipLineSource::next(std::string_view& line) {
  if (failed_) return false;
  if (gzgets(file_, buffer_, sizeof buffer_) == nullptr) {
    int code = Z_OK;
    gzerror(file_, &code);
    failed_ = code != Z_OK;
    return false;
  }
  line = std::string_view(buffer_, std::strlen(buffer_));
  return true;
}

bool StringLineSource::next(std::string_view& line) {
  if (position_ >= text_.size()) return false;
  std::size_t limit = std::min(text_.size() - position_, kLineBufferSize - 1);
  std::string_view rest(text_.data() + position_, limit);
  std::size_t end = rest.find('\n');
  line = rest.substr(0, end == std::string_view::npos ? limit : end + 1);
  position_ += line.size();
  return true;
}

}  // namespace molworld
