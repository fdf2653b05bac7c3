#include "surface/surface_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "output/number_format.h"
#include "output/write_all.h"

namespace molworld {
namespace {

constexpr std::size_t kWriteSize = 1 << 20;

// "12 0.91 12.345 -3.2 0.5\n": index, radius, x, y, z (%d and four %g).
void appendSphere(std::string& out, std::int32_t index, float radius, const Atom& atom) {
  appendInteger(out, index);
  out.push_back(' ');
  appendGeneral(out, radius);
  out.push_back(' ');
  appendGeneral(out, atom.x);
  out.push_back(' ');
  appendGeneral(out, atom.y);
  out.push_back(' ');
  appendGeneral(out, atom.z);
  out.push_back('\n');
}

// A file made afresh: a file or link planted under the name (a link to
// another file, a file linked elsewhere) is removed, never written through.
// Anything else there (a device, a pipe, a folder) is not ours to remove.
int createAfresh(const std::filesystem::path& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) return -1;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  } else if (errno != ENOENT) {
    return -1;
  }
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0664);
}

}  // namespace

bool writeSurfaceInput(const Molecule& molecule, const SurfaceSpheres& spheres,
                       const std::filesystem::path& path) {
  int fd = createAfresh(path);
  if (fd < 0) return false;
  std::string text;
  bool ok = true;
  std::int32_t index = 0;
  for (const SurfaceSphere& sphere : spheres.spheres) {
    appendSphere(text, index++, sphere.radius, molecule.atoms[sphere.atom]);
    if (text.size() >= kWriteSize) {
      ok = ok && writeAll(fd, text);
      text.clear();
    }
  }
  ok = ok && writeAll(fd, text);
  return ::close(fd) == 0 && ok;
}

}  // namespace molworld
