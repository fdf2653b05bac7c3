#pragma once
// Checks on gzip bytes that do not go through the code under test: one
// member and nothing after it, and the size zlib's level 9 makes.
#include <optional>
#include <string>
#include <string_view>

namespace molworld::testing {

// The text of bytes when they are exactly one gzip member (a reader that
// stops after the first member would see all of it); none otherwise.
std::optional<std::string> oneGzipMember(std::string_view bytes);
// The same for one raw deflate stream.
std::optional<std::string> oneRawDeflateStream(std::string_view bytes);

// The size of text as one zlib gzip stream at level 9, as gzopen's "w9"
// writes it (window 15, memory level 8, default strategy).
std::size_t zlibNineSize(std::string_view text);

}  // namespace molworld::testing
