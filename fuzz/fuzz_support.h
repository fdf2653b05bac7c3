#pragma once
// Helpers shared by the fuzz targets: a console that drops everything, a
// scratch folder of this process, and checks every world must pass.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace molworld::fuzz {

// A console stream that swallows what the loader prints.
std::ostream& nullConsole();

// A folder of this process under the temporary directory, made on first use
// and removed when the process ends.
const std::filesystem::path& scratchDir();

// Replaces the file at path by exactly these bytes; aborts when it cannot.
void writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

// Aborts with message unless the text is a world: the header first, and
// every brace and bracket closed in order.
void checkWorld(std::string_view world, std::string_view what);

// Aborts with message when condition is false (also in release builds).
void require(bool condition, const char* message);

}  // namespace molworld::fuzz
