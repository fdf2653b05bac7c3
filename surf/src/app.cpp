/*
 * Drives one surf run: parse the options, read the spheres, build the mesh, write it to the input
 * path plus ".tri", then print a summary if asked. Failures arrive as error texts or exceptions
 * and end the run with status 1, while a bad command line gives 2. The progress callback refers to
 * runSurf's own mutex and counter, so it must not be called after runSurf returns.
 */
#include "app.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <new>
#include <unistd.h>

#include "options.h"
#include "sphere_reader.h"
#include "surface_builder.h"
#include "tri_writer.h"
#include "version.h"

namespace surf {
namespace {

// Percent progress on a terminal's stderr, redrawn in place.
std::function<void(std::size_t, std::size_t)> terminalProgress(std::mutex& m, int& shown) {
  // Off a terminal the function is empty, and calling an empty std::function throws, so it must be
  // tested first.
  if (!isatty(STDERR_FILENO)) return {};
  return [&m, &shown](std::size_t done, std::size_t total) {
    // Rounds down, so 199 of 200 shows 99 and the closing newline waits for 100; total must not be
    // zero.
    int pct = static_cast<int>(100 * done / total);
    std::lock_guard<std::mutex> lock(m);
    // Keeps the display from going backwards when reports arrive out of order; the starting value
    // -1 lets 0 through.
    if (pct <= shown) return;
    shown = pct;
    std::fprintf(stderr, "\rsurf: meshing %3d%%%s", pct, pct == 100 ? "\n" : "");
  };
}

std::size_t triangleCount(const Mesh& mesh) {
  std::size_t n = 0;
  for (const BlockMesh& b : mesh.blocks) n += b.triangles.size();
  return n;
}

}  // namespace

int runSurf(int argc, const char* const* argv) {
  try {
    Options o = parseOptions(argc, argv);
    if (o.help) {
      std::fputs(usageText().c_str(), stderr);
      return 0;
    }
    // Unlike help, the version request gives way to a parse error.
    if (o.version && o.error.empty()) {
      std::printf("surf %s\n", kVersion);
      return 0;
    }
    if (!o.error.empty()) {
      std::fprintf(stderr, "surf: %s (surf -h for help)\n", o.error.c_str());
      return 2;
    }
    auto t0 = std::chrono::steady_clock::now();
    SphereList list = readSphereFile(o.input);
    if (!list.error.empty()) {
      std::fprintf(stderr, "surf: %s\n", list.error.c_str());
      return 1;
    }
    std::mutex m;
    int shown = -1;
    o.request.progress = terminalProgress(m, shown);
    Mesh mesh = buildSurface(list.spheres, o.request);
    std::string err = writeTriFile(o.input + ".tri", mesh, list.spheres, o.request.threads);
    if (!err.empty()) {
      std::fprintf(stderr, "surf: %s\n", err.c_str());
      return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (o.summary)
      std::printf("surf: %zu spheres, %zu triangles, %.3f s\n", list.spheres.size(), triangleCount(mesh), secs);
    // Reached only after the triangle file was written without an error.
    return 0;
  } catch (const std::bad_alloc&) {
    std::fputs("surf: not enough memory (a large probe radius needs much more)\n", stderr);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "surf: %s\n", e.what());
    return 1;
  }
}

}  // namespace surf
