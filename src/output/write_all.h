#pragma once
// The one loop that writes bytes to a descriptor whole.
#include <string_view>

namespace molworld {

// Writes all of bytes to fd, again after an interrupted or partial write;
// false on any error.
bool writeAll(int fd, std::string_view bytes);

}  // namespace molworld
