#include "surface_builder.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "block_mesher.h"
#include "parallel.h"

namespace surf {
namespace {

constexpr int kB = Grid::kBlock;

// Integer shift near the middle of the input, so local coordinates are small.
void chooseShift(const std::vector<Sphere>& sp, std::int64_t (&shift)[3]) {
  double lo[3] = {sp[0].x, sp[0].y, sp[0].z}, hi[3] = {lo[0], lo[1], lo[2]};
  for (const Sphere& s : sp) {
    double v[3] = {s.x, s.y, s.z};
    for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], v[a]), hi[a] = std::max(hi[a], v[a]);
  }
  for (int a = 0; a < 3; ++a) shift[a] = std::llround(0.5 * lo[a] + 0.5 * hi[a]);
}

Balls makeBalls(const std::vector<Sphere>& sp, const std::int64_t (&shift)[3], double grow) {
  Balls b;
  for (const Sphere& s : sp) {
    b.centre.push_back({s.x - static_cast<double>(shift[0]), s.y - static_cast<double>(shift[1]),
                        s.z - static_cast<double>(shift[2])});
    b.radius.push_back(s.radius + grow);
    b.maxRadius = std::max(b.maxRadius, s.radius + grow);
  }
  return b;
}

// Blocks touched by balls [from, to), sorted, each once.
std::vector<BlockKey> blocksOf(const Balls& b, const Grid& g, std::size_t from, std::size_t to) {
  std::vector<BlockKey> keys;
  double span = kB * g.h;
  auto blockOf = [&](double v, double o) { return static_cast<std::int64_t>(std::floor((v - o) / span)); };
  for (std::size_t i = from; i < to; ++i) {
    if (b.radius[i] <= 0) continue;
    double r = b.radius[i] + g.h;
    Vec3 c = b.centre[i];
    for (std::int64_t z = blockOf(c.z - r, g.origin.z); z <= blockOf(c.z + r, g.origin.z); ++z)
      for (std::int64_t y = blockOf(c.y - r, g.origin.y); y <= blockOf(c.y + r, g.origin.y); ++y)
        for (std::int64_t x = blockOf(c.x - r, g.origin.x); x <= blockOf(c.x + r, g.origin.x); ++x)
          keys.push_back({x, y, z});
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Blocks touched by some ball, in sorted order (the order the output
// follows): the lists of runs of balls made in parallel, then merged in
// pairs, the merges of a round in parallel too.
std::vector<BlockKey> touchedBlocks(const Balls& b, const Grid& g, int threads) {
  constexpr std::size_t kLeastRun = 1024;  // balls; fewer are not worth a thread
  std::size_t n = b.centre.size();
  std::size_t runs = std::clamp<std::size_t>(n / kLeastRun, 1, static_cast<std::size_t>(std::max(threads, 1)));
  std::vector<std::vector<BlockKey>> lists(runs);
  parallelFor(runs, threads, [&](std::size_t k, int) { lists[k] = blocksOf(b, g, k * n / runs, (k + 1) * n / runs); });
  while (lists.size() > 1) {
    std::vector<std::vector<BlockKey>> merged((lists.size() + 1) / 2);
    parallelFor(merged.size(), threads, [&](std::size_t k, int) {
      if (2 * k + 1 == lists.size()) return merged[k].swap(lists[2 * k]);
      const auto &x = lists[2 * k], &y = lists[2 * k + 1];
      merged[k].reserve(x.size() + y.size());
      std::set_union(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(merged[k]));
    });
    lists.swap(merged);
  }
  return std::move(lists[0]);
}

// Grid origin: a whole number of cells below the lowest ball, so that the
// lattice never depends on the thread count or the block order.
Vec3 gridOrigin(const Balls& b, double h) {
  Vec3 lo = b.centre[0];
  for (const Vec3& c : b.centre) lo = {std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z)};
  double m = b.maxRadius + 2 * h;
  // A small irrational offset keeps grid points off the exact symmetry planes of the input.
  double off = 0.0123456789 * h;
  return {std::floor((lo.x - m) / h) * h + off, std::floor((lo.y - m) / h) * h + off * 1.37,
          std::floor((lo.z - m) / h) * h + off * 1.71};
}

}  // namespace

Mesh buildSurface(const std::vector<Sphere>& spheres, const SurfaceRequest& req) {
  Mesh mesh;
  if (spheres.empty()) return mesh;
  chooseShift(spheres, mesh.shift);
  bool ses = req.kind == SurfaceKind::SolventExcluded && req.probe > 0;
  double grow = req.kind == SurfaceKind::VanDerWaals ? 0 : req.probe;
  Balls balls = makeBalls(spheres, mesh.shift, grow);
  if (balls.maxRadius <= 0) return mesh;
  std::vector<double> tagRadius;
  for (const Sphere& s : spheres) tagRadius.push_back(s.radius + (req.kind == SurfaceKind::SolventAccessible ? req.probe : 0));
  Grid grid;
  grid.h = req.spacing;
  grid.origin = gridOrigin(balls, grid.h);
  AtomIndex index(balls.centre, std::max(balls.maxRadius, 1.0));
  ProbeFeatures features = buildProbeFeatures(balls, index, req.threads, req.scans);
  SurfaceField field(balls, features, ses ? req.probe : 0, 1.01 * grid.h, req.scans);
  CubeTable table;
  MeshInputs in{grid, balls, tagRadius, index, field, table};
  std::vector<BlockKey> keys = touchedBlocks(balls, grid, req.threads);
  mesh.blocks.resize(keys.size());
  std::vector<BlockScratch> scratch(static_cast<std::size_t>(req.threads));
  std::atomic<std::size_t> done{0};
  parallelFor(keys.size(), req.threads, [&](std::size_t b, int w) {
    mesh.blocks[b] = meshBlock(in, keys[b], scratch[static_cast<std::size_t>(w)]);
    std::size_t d = ++done;
    if (req.progress) req.progress(d, keys.size());
  });
  return mesh;
}

}  // namespace surf
