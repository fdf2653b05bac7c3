/*
 * Collects output text in one string and passes it to the back end's consume() in chunks of at
 * least 256 KiB, with the remainder going at finish(). Formatted numbers are appended straight to
 * that string. After a failed chunk, later text is discarded.
 */
#include "output/output_sink.h"

#include <algorithm>

#include "output/number_format.h"

namespace molworld {

void OutputSink::write(std::string_view text) {
  buffer_.append(text);
  flushIfFull();
}

void OutputSink::writeBytes(const void* data, std::size_t length) {
  constexpr std::size_t kPiece = 1 << 16;
  const char* bytes = static_cast<const char*>(data);
  // Cutting into 64 KiB pieces lets the buffer flush between them, so a large block is never held
  // whole.
  for (std::size_t at = 0; at < length; at += kPiece)
    write(std::string_view(bytes + at, std::min(kPiece, length - at)));
}

void OutputSink::print(std::string_view format, std::initializer_list<FormatArg> args) {
  auto arg = args.begin();
  std::size_t start = 0;
  for (std::size_t i = format.find('%'); i != std::string_view::npos; i = format.find('%', start)) {
    buffer_.append(format.substr(start, i - start));
    char conversion = i + 1 < format.size() ? format[i + 1] : '%';
    start = i + 2;
    if (conversion == '%' || arg == args.end()) {
      buffer_.push_back('%');
      continue;
    }
    switch (conversion) {
      case 'f': appendFixed(buffer_, arg->real); break;
      case 'g': appendGeneral(buffer_, arg->real); break;
      case 'd': appendInteger(buffer_, arg->integer); break;
      default: buffer_.append(arg->text); break;
    }
    ++arg;
  }
  // A template ending in a lone '%' leaves start one past the size, where substr would throw.
  if (start < format.size()) buffer_.append(format.substr(start));
  flushIfFull();
}

void OutputSink::flushIfFull() {
  if (buffer_.size() >= kFlushSize) flush();
}

void OutputSink::flush() {
  if (!buffer_.empty() && good_ && !finished_) good_ = consume(buffer_);
  buffer_.clear();
}

bool OutputSink::finish() {
  if (finished_) return good_;
  flush();
  // Set only after the flush, which drops text once finished_ is true.
  finished_ = true;
  // close() comes first so that it runs even after a failed write.
  good_ = close() && good_;
  return good_;
}

const std::string& StringSink::text() {
  if (!buffer().empty()) {
    text_.append(buffer());
    buffer().clear();
  }
  return text_;
}

bool StringSink::consume(std::string_view chunk) {
  text_.append(chunk);
  return true;
}

}  // namespace molworld
