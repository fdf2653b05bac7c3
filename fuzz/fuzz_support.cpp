/*
 * Gives the fuzz targets a discarding stream, a folder to write inputs to, and checks that end the
 * process. A failed check prints one line to stderr and calls abort, so it counts as a crash in
 * release builds too. The stream and the folder are function statics: the first call builds them
 * and later inputs in the same process reuse them.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <streambuf>
#include <vector>

namespace molworld::fuzz {
namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

struct Scratch {
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "molworld-fuzz-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs a writable string, and path is taken only
    // afterwards.
    require(::mkdtemp(pattern.data()) != nullptr, "cannot make a scratch folder");
    path = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

}  // namespace

std::ostream& nullConsole() {
  static NullBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

const std::filesystem::path& scratchDir() {
  static Scratch scratch;
  return scratch.path;
}

void writeBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  file.close();
  // Tested after close because buffered bytes may fail only when flushed; a failed open shows here
  // too.
  require(file.good(), "cannot write a scratch file");
}

void checkWorld(std::string_view world, std::string_view what) {
  if (!world.starts_with("#VRML V2.0 utf8\n")) {
    std::fprintf(stderr, "%.*s: no VRML header\n", int(what.size()), what.data());
    std::abort();
  }
  std::vector<char> open;
  bool quoted = false;
  for (char c : world) {
    if (c == '"') quoted = !quoted;
    // Brackets inside a quoted string are text and do not nest.
    if (quoted) continue;
    // The stack holds the closers still due: "{[}" pushes } and then ], so the } meets ] and
    // aborts.
    if (c == '{' || c == '[') open.push_back(c == '{' ? '}' : ']');
    if (c == '}' || c == ']') {
      if (open.empty() || open.back() != c) {
        std::fprintf(stderr, "%.*s: unbalanced '%c'\n", int(what.size()), what.data(), c);
        std::abort();
      }
      open.pop_back();
    }
  }
  if (!open.empty() || quoted) {
    std::fprintf(stderr, "%.*s: %zu nodes left open\n", int(what.size()), what.data(), open.size());
    std::abort();
  }
}

void require(bool condition, const char* message) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", message);
  std::abort();
}

}  // namespace molworld::fuzz
