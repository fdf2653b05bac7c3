#include "sphere_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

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

// Takes the lines one at a time, checking each as it comes: the first bad
// one ends the reading, however much input would follow.
class SphereChecker {
 public:
  explicit SphereChecker(const std::string& name) : name_(name) {}

  // One line without its line end; false once a line was bad.
  bool take(std::string_view line) {
    ++lineNo_;
    if (line.size() > kMaxLineBytes) return fail(kTooLong);
    if (isBlank(line)) return true;
    double v[5];
    std::string why = checkLine(fields(line, 5), v, last_);
    if (!why.empty()) return fail(why);
    last_ = static_cast<std::int64_t>(v[0]);
    list_.spheres.push_back({static_cast<std::int32_t>(v[0]), v[1], v[2], v[3], v[4]});
    return true;
  }
  // The next line has grown past the longest a line may be.
  bool tooLong() {
    ++lineNo_;
    return fail(kTooLong);
  }
  void outOfMemory() {
    std::size_t kept = list_.spheres.size();
    fail("not enough memory to hold " + std::to_string(kept) + " spheres");
  }
  SphereList finish() { return std::move(list_); }

 private:
  static constexpr const char* kTooLong = "line longer than 1048576 bytes";

  bool fail(const std::string& why) {
    std::vector<Sphere>().swap(list_.spheres);
    list_.error = name_ + ":" + std::to_string(lineNo_) + ": " + why;
    return false;
  }

  const std::string& name_;
  SphereList list_;
  std::int64_t last_ = -1;
  std::size_t lineNo_ = 0;
};

// Hands the whole lines of data to checker, keeping a line still open in
// pending; false once a line was bad.
bool feed(SphereChecker& checker, std::string& pending, std::string_view data) {
  while (!data.empty()) {
    std::size_t eol = data.find('\n');
    if (eol == std::string_view::npos) {
      pending.append(data);
      return pending.size() <= kMaxLineBytes || checker.tooLong();
    }
    bool ok;
    if (pending.empty()) {
      ok = checker.take(data.substr(0, eol));
    } else {
      pending.append(data.substr(0, eol));
      ok = checker.take(pending);
      pending.clear();
    }
    if (!ok) return false;
    data.remove_prefix(eol + 1);
  }
  return true;
}

SphereList cannotRead(const std::string& path, int error) {
  SphereList out;
  out.error = path + ": cannot read: " + std::strerror(error);
  return out;
}

}  // namespace

SphereList parseSpheres(std::string_view text, const std::string& name) {
  SphereChecker checker(name);
  std::string pending;
  try {
    if (feed(checker, pending, text) && !pending.empty()) checker.take(pending);
  } catch (const std::bad_alloc&) {
    checker.outOfMemory();
  }
  return checker.finish();
}

SphereList readSphereFile(const std::string& path, std::size_t chunkSize) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cannotRead(path, errno);
  SphereChecker checker(path);
  std::string pending;
  int error = 0;
  try {
    std::vector<char> chunk(chunkSize < 1 ? 1 : chunkSize);
    for (;;) {
      ssize_t n = ::read(fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) {
        if (n == 0 && !pending.empty()) checker.take(pending);
        break;
      }
      if (!feed(checker, pending, std::string_view(chunk.data(), static_cast<std::size_t>(n)))) break;
    }
  } catch (const std::bad_alloc&) {
    checker.outOfMemory();
  }
  ::close(fd);
  return error != 0 ? cannotRead(path, error) : checker.finish();
}

}  // namespace surf
