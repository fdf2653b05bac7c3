#include "sphere_reader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <limits>

namespace surf {
namespace {

bool isBlank(std::string_view line) {
  for (char c : line)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// Splits a line into white-space separated fields, at most `max` + 1 of them.
std::vector<std::string> fields(std::string_view line, std::size_t max) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size() && out.size() <= max) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::size_t j = i;
    while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
    if (j > i) out.emplace_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// Whole-field strtod; false when the field is not exactly one number (a NUL
// byte inside the field would otherwise end it early).
bool toNumber(const std::string& s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && end == s.c_str() + s.size();
}

// A field as a message quotes it: control bytes as \xNN, at most 40 bytes,
// so the message stays one readable line whatever the input holds.
std::string shown(const std::string& f) {
  constexpr std::size_t kMax = 40;
  std::string out;
  for (std::size_t i = 0; i < f.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(f[i]);
    if (c < 0x20 || c == 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (f.size() > kMax) out += "...";
  return out;
}

// Checks one line's numbers; returns the reason it is bad, or empty.
std::string checkLine(const std::vector<std::string>& f, double (&v)[5], std::int64_t last) {
  if (f.size() != 5) return "expected 5 numbers (index radius x y z), found " +
                            std::to_string(f.size() > 5 ? 6 : f.size()) + (f.size() > 5 ? " or more" : "");
  static const char* const kNames[5] = {"index", "radius", "x", "y", "z"};
  for (int k = 0; k < 5; ++k)
    if (!toNumber(f[k], v[k])) return std::string(kNames[k]) + " '" + shown(f[k]) + "' is not a number";
  for (int k = 0; k < 5; ++k)
    if (!std::isfinite(v[k])) return std::string(kNames[k]) + " is not finite";
  if (v[0] != std::floor(v[0]) || v[0] < 0 || v[0] > std::numeric_limits<std::int32_t>::max())
    return "index '" + shown(f[0]) + "' is not an integer in 0..2147483647";
  if (static_cast<std::int64_t>(v[0]) <= last)
    return "index " + shown(f[0]) + " is not greater than the previous index " + std::to_string(last);
  if (v[1] < 0) return "radius " + shown(f[1]) + " is negative";
  if (v[1] > kMaxRadius) return "radius " + shown(f[1]) + " is beyond 100";
  for (int k = 2; k < 5; ++k)
    if (v[k] < 0 ? -v[k] > kMaxCoordinate : v[k] > kMaxCoordinate)
      return std::string(kNames[k]) + " " + shown(f[k]) + " is beyond +-9e14";
  return {};
}

}  // namespace

SphereList parseSpheres(std::string_view text, const std::string& name) {
  SphereList out;
  std::int64_t last = -1;
  std::size_t lineNo = 0, pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (isBlank(line)) continue;
    double v[5];
    std::string why = checkLine(fields(line, 5), v, last);
    if (!why.empty()) {
      out.spheres.clear();
      out.error = name + ":" + std::to_string(lineNo) + ": " + why;
      return out;
    }
    last = static_cast<std::int64_t>(v[0]);
    out.spheres.push_back({static_cast<std::int32_t>(v[0]), v[1], v[2], v[3], v[4]});
  }
  return out;
}

SphereList readSphereFile(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  bool ok = f != nullptr;
  char chunk[1 << 16];
  while (ok) {
    std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    text.append(chunk, n);
    if (n < sizeof chunk) ok = !std::ferror(f);
    if (n < sizeof chunk) break;
  }
  int err = errno;
  if (f) std::fclose(f);
  if (!ok) {
    SphereList out;
    out.error = path + ": cannot read: " + std::strerror(err);
    return out;
  }
  return parseSpheres(text, path);
}

}  // namespace surf
