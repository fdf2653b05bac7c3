#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace surf {

struct Sphere {
  std::int32_t index = 0;
  double radius = 0, x = 0, y = 0, z = 0;
};

struct SphereList {
  std::vector<Sphere> spheres;
  std::string error;  // empty when the whole input was read
};

// Largest accepted |coordinate|: output is written as exact fixed-point with
// 1e-4 A steps in a signed 64-bit integer.
inline constexpr double kMaxCoordinate = 9.0e14;
// Largest accepted radius, the probe's own limit: a sphere's mesh grows with
// the square of its radius, and one line of radius 1000 would take gigabytes.
inline constexpr double kMaxRadius = 100.0;

// Longest line taken, its line end not counted; a longer one is a bad line.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;

// Parses "index radius x y z" lines; blank lines are skipped. On the first bad
// line returns no spheres and an error "NAME:LINE: reason". Never throws.
SphereList parseSpheres(std::string_view text, const std::string& name);

// Reads and parses a sphere file (a pipe too) in chunks, checking each line
// as it arrives: the first bad line ends the reading there, whatever
// follows, with the same result as parseSpheres on the whole text. An
// unreadable file gives an error, never a throw.
SphereList readSphereFile(const std::string& path, std::size_t chunkSize = 1 << 16);

}  // namespace surf
