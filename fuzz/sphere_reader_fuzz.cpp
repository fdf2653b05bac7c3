// surf's sphere-list reader on any text: either every line is a sphere that
// meshing can take, or there are no spheres and one clear error line that
// names the file and the line.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "sphere_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using molworld::fuzz::require;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  surf::SphereList list = surf::parseSpheres(text, "tmp4surf");
  if (!list.error.empty()) {
    require(list.spheres.empty(), "spheres kept beside an error");
    require(list.error.starts_with("tmp4surf:"), "an error that names no file");
    require(list.error.find('\n') == std::string::npos, "an error of more than one line");
    return 0;
  }
  std::int64_t last = -1;
  for (const surf::Sphere& s : list.spheres) {
    require(s.index > last, "sphere indices not increasing");
    last = s.index;
    require(s.radius >= 0 && s.radius <= surf::kMaxRadius, "a radius beyond what meshing can take");
    for (double v : {s.x, s.y, s.z})
      require(std::isfinite(v) && std::fabs(v) <= surf::kMaxCoordinate, "a coordinate out of range");
  }
  return 0;
}
