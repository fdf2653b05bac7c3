#include "block_mesher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include "edge_root.h"
#include "four_wide.h"
#include "wide_scans.h"

namespace surf {
namespace {

constexpr int kB = Grid::kBlock;
constexpr int kP = kB + 1;              // grid points per block side
constexpr int kS = kB / Grid::kSub;     // sub-blocks per block side

// Marks a lattice value known by its sign only.
constexpr double kSignOnly = 1e-30;

int pointId(int i, int j, int k) { return i + kP * (j + kP * k); }

Vec3 pointPos(const Grid& g, BlockKey b, int i, int j, int k) {
  return {g.origin.x + g.h * static_cast<double>(b.x * kB + i), g.origin.y + g.h * static_cast<double>(b.y * kB + j),
          g.origin.z + g.h * static_cast<double>(b.z * kB + k)};
}

// Sphere lists and field bounds per sub-block; false when the whole block is
// decided (no surface).
bool prepareSubBlocks(const MeshInputs& in, BlockKey key, BlockScratch& s) {
  double h = in.grid.h;
  Vec3 lo = pointPos(in.grid, key, 0, 0, 0);
  double half = 0.5 * kB * h, rho = half * std::sqrt(3.0) * 1.0001;
  Vec3 c = lo + Vec3{half, half, half};
  double r = in.balls.maxRadius + in.field.reach() + rho;
  s.blockCand.clear();
  in.index.query(c - Vec3{r, r, r}, c + Vec3{r, r, r}, s.blockCand);
  in.field.region(c, rho, s.blockCand, s.block);
  if (in.field.regionBound(c, rho, s.block) != 0) return false;
  in.field.source(s.block, s.blockSource);
  s.sub.resize(kS * kS * kS);
  s.subBound.resize(kS * kS * kS);
  s.tagLanes.resize(kS * kS * kS);
  double subHalf = 0.5 * Grid::kSub * h, subRho = subHalf * std::sqrt(3.0) * 1.0001;
  bool any = false;
  for (int z = 0; z < kS; ++z)
    for (int y = 0; y < kS; ++y)
      for (int x = 0; x < kS; ++x) {
        int id = x + kS * (y + kS * z);
        Vec3 sc = lo + Vec3{(2 * x + 1) * subHalf, (2 * y + 1) * subHalf, (2 * z + 1) * subHalf};
        in.field.region(sc, subRho, s.blockSource, s.sub[id]);
        s.subBound[id] = in.field.regionBound(sc, subRho, s.sub[id]);
        if (s.subBound[id] == 0) packSpheres(in.balls.centre, in.tagRadius, s.sub[id].spheres, s.tagLanes[id]);
        any = any || s.subBound[id] == 0;
      }
  return any;
}

int subOf(int i) { return std::min(i / Grid::kSub, kS - 1); }
int subId(int i, int j, int k) { return subOf(i) + kS * (subOf(j) + kS * subOf(k)); }

// The field at lattice point (i, j, k), kept for the root searches that start there.
// `r` is the region of the point's sub-block.
double evaluate(const MeshInputs& in, BlockKey key, BlockScratch& s, const Region& r, int i, int j, int k) {
  int id = pointId(i, j, k);
  s.sample[id] = in.field.eval(pointPos(in.grid, key, i, j, k), r);
  s.evaluated[id] = 1;
  return s.sample[id].g;
}

// Sign of a point whose lattice neighbours (i +- 1 along each odd axis) are
// known: the field moves by at most the distance, so a neighbour farther from
// the surface than that settles it. Otherwise the field is evaluated.
double inferOrEval(const MeshInputs& in, BlockKey key, BlockScratch& s, const Region& r, int i, int j, int k) {
  int odd[3] = {i & 1, j & 1, k & 1};
  double reach = std::sqrt(static_cast<double>(odd[0] + odd[1] + odd[2])) * in.grid.h * (1 + 1e-9);
  for (int c = 0; c < 8; ++c) {
    if ((c & ~(odd[0] | odd[1] << 1 | odd[2] << 2)) != 0) continue;
    int di = odd[0] ? (c & 1 ? 1 : -1) : 0, dj = odd[1] ? (c & 2 ? 1 : -1) : 0, dk = odd[2] ? (c & 4 ? 1 : -1) : 0;
    double v = s.value[pointId(i + di, j + dj, k + dk)];
    if (std::fabs(v) > reach) return v > 0 ? kSignOnly : -kSignOnly;
  }
  return evaluate(in, key, s, r, i, j, k);
}

// The lattice points of sub-block (x, y, z), as subId assigns them: four per
// side, the last sub-block of a row also taking the block's far face.
struct SubPoints {
  int lo[3], hi[3];  // inclusive
  SubPoints(int x, int y, int z) {
    int at[3] = {x, y, z};
    for (int a = 0; a < 3; ++a) {
      lo[a] = at[a] * Grid::kSub;
      hi[a] = at[a] == kS - 1 ? kB : lo[a] + Grid::kSub - 1;
    }
  }
  template <class F>
  void each(F f) const {
    for (int k = lo[2]; k <= hi[2]; ++k)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int i = lo[0]; i <= hi[0]; ++i) f(i, j, k);
  }
};

template <class F>
void eachSubBlock(F f) {
  for (int z = 0; z < kS; ++z)
    for (int y = 0; y < kS; ++y)
      for (int x = 0; x < kS; ++x) f(x + kS * (y + kS * z), SubPoints(x, y, z));
}

// Field values (or just their signs) at the block's lattice points: bounds of
// decided sub-blocks, exact values on the even lattice, inferred signs between.
void sampleValues(const MeshInputs& in, BlockKey key, BlockScratch& s) {
  s.value.resize(kP * kP * kP);
  s.sample.resize(kP * kP * kP);
  s.evaluated.assign(kP * kP * kP, 0);
  // Every value of the first pass is in place before any sign is inferred.
  eachSubBlock([&](int id, const SubPoints& pts) {
    double b = s.subBound[id];
    pts.each([&](int i, int j, int k) {
      if (b != 0)
        s.value[pointId(i, j, k)] = b;
      else if (((i | j | k) & 1) == 0)
        s.value[pointId(i, j, k)] = evaluate(in, key, s, s.sub[id], i, j, k);
    });
  });
  eachSubBlock([&](int id, const SubPoints& pts) {
    if (s.subBound[id] != 0) return;
    pts.each([&](int i, int j, int k) {
      if (((i | j | k) & 1) != 0) s.value[pointId(i, j, k)] = inferOrEval(in, key, s, s.sub[id], i, j, k);
    });
  });
}

struct CubeAt {
  int i, j, k;
  int corner(int c) const { return pointId(i + (c & 1), j + (c >> 1 & 1), k + (c >> 2 & 1)); }
};

// Where to start the root search on an edge, as a fraction from its inside end:
// the linear interpolation of the end values when both are known and the edge
// belongs to this block alone, else the middle. A neighbour block may know a
// shared face point only by a bound or a sign, so edges in block faces start
// from the middle in both blocks and get the same bits.
double startGuess(double vin, double vout, bool faceEdge) {
  if (faceEdge || vin <= kSignOnly || vout >= -kSignOnly) return 0.5;
  return std::clamp(vin / (vin - vout), 0.02, 0.98);
}

bool onBlockFace(int i, int j, int k, int axis) {
  auto face = [](int v) { return v == 0 || v == kB; };
  return (axis != 0 && face(i)) || (axis != 1 && face(j)) || (axis != 2 && face(k));
}

std::uint32_t vertexOnEdge(const MeshInputs& in, BlockKey key, CubeAt cube, int e, BlockScratch& s,
                           BlockMesh& mesh) {
  int c0 = kEdgeCorners[e][0], c1 = kEdgeCorners[e][1];
  int p0 = cube.corner(c0);
  int slot = 3 * p0 + e / 4;
  if (s.edgeVertex[slot] >= 0) return static_cast<std::uint32_t>(s.edgeVertex[slot]);
  Vec3 a = pointPos(in.grid, key, cube.i + (c0 & 1), cube.j + (c0 >> 1 & 1), cube.k + (c0 >> 2 & 1));
  Vec3 b = pointPos(in.grid, key, cube.i + (c1 & 1), cube.j + (c1 >> 1 & 1), cube.k + (c1 >> 2 & 1));
  const Region& r = s.sub[subId(cube.i, cube.j, cube.k)];
  double v0 = s.value[p0], v1 = s.value[cube.corner(c1)];
  bool face = onBlockFace(cube.i + (c0 & 1), cube.j + (c0 >> 1 & 1), cube.k + (c0 >> 2 & 1), e / 4);
  // Inside the block only: a face point's sample may differ in the neighbour block.
  int pin = v0 > 0 ? p0 : cube.corner(c1);
  const Sample* hint = !face && s.evaluated[pin] ? &s.sample[pin] : nullptr;
  std::uint32_t ball = 0;
  MeshVertex v = v0 > 0 ? edgeRoot(in.field, a, b, startGuess(v0, v1, face), r, hint, &ball)
                        : edgeRoot(in.field, b, a, startGuess(v1, v0, face), r, hint, &ball);
  s.edgeVertex[slot] = static_cast<std::int32_t>(mesh.vertices.size());
  mesh.vertices.push_back(v);
  if (in.field.probe() == 0) s.crease.setBall(mesh.vertices.size() - 1, ball);
  return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// A point inside the polygon for loops that have no safe fan apex: the mean of
// its corners, pulled back onto the surface by two Newton steps.
std::uint32_t centreVertex(const MeshInputs& in, std::span<const std::uint32_t> ids, const Region& r,
                           BlockMesh& mesh) {
  Vec3 p{0, 0, 0}, n{0, 0, 0};
  for (std::uint32_t id : ids) {
    const MeshVertex& v = mesh.vertices[id];
    p = p + (1.0 / static_cast<double>(ids.size())) * v.pos;
    n = n + Vec3{v.normal[0], v.normal[1], v.normal[2]};
  }
  for (int step = 0; step < 2; ++step) {
    Sample smp = in.field.eval(p, r);
    if (smp.patch == Patch::Outside || smp.patch == Patch::Deep) break;
    p = p + smp.g * smp.normal;
    n = smp.normal;
  }
  double l = norm(n);
  n = l > 0 ? (1 / l) * n : Vec3{1, 0, 0};
  mesh.vertices.push_back({p, {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}});
  return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
}

// Index of the sphere whose tag surface is nearest to p, from `ids` packed
// with their tag radii in `lanes`; ties go to the lower index.
SURF_INLINE std::uint32_t nearestSurfaceScan(Vec3 p, const std::vector<SphereLane>& lanes,
                                             const std::vector<std::uint32_t>& ids) {
  Least4 nearest(std::numeric_limits<double>::infinity());
  Wide4 px = splat4(p.x), py = splat4(p.y), pz = splat4(p.z);
  for (std::size_t l = 0; l < lanes.size(); ++l) {
    const SphereLane& s = lanes[l];
    Wide4 dx = px - load4(s.x), dy = py - load4(s.y), dz = pz - load4(s.z);
    nearest.add(abs4(sqrt4(dx * dx + dy * dy + dz * dz) - load4(s.r)), static_cast<long long>(l));
  }
  return ids.empty() ? 0 : ids[nearest.index()];
}

SURF_AVX2 std::uint32_t nearestSurfaceAvx2(Vec3 p, const std::vector<SphereLane>& lanes,
                                           const std::vector<std::uint32_t>& ids) {
  return nearestSurfaceScan(p, lanes, ids);
}

std::uint32_t nearestSurface(const MeshInputs& in, Vec3 p, const std::vector<SphereLane>& lanes,
                             const std::vector<std::uint32_t>& ids) {
  return in.field.avx2Scans() ? nearestSurfaceAvx2(p, lanes, ids) : nearestSurfaceScan(p, lanes, ids);
}

void addTriangle(const MeshInputs& in, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                 const std::vector<SphereLane>& tags, const std::vector<std::uint32_t>& ids,
                 BlockMesh& mesh) {
  Vec3 centroid = (1.0 / 3) * (mesh.vertices[a].pos + mesh.vertices[b].pos + mesh.vertices[c].pos);
  mesh.triangles.push_back({nearestSurface(in, centroid, tags, ids), {a, b, c}});
}

// The inside/outside pattern of cube (i, j, k) of the block, as meshBlock builds it.
unsigned cubePattern(const BlockScratch& s, int i, int j, int k) {
  std::uint32_t r00 = s.insideRow[j + kP * k], r10 = s.insideRow[j + 1 + kP * k];
  std::uint32_t r01 = s.insideRow[j + kP * (k + 1)], r11 = s.insideRow[j + 1 + kP * (k + 1)];
  return (r00 >> i & 3) | (r10 >> i & 3) << 2 | (r01 >> i & 3) << 4 | (r11 >> i & 3) << 6;
}

// Bit f set for each face f of the cube whose neighbour across it lies in
// the block and holds no surface the lattice sees (all corners on one side).
unsigned emptyNeighbours(const BlockScratch& s, CubeAt cube) {
  unsigned empty = 0;
  int at[3] = {cube.i, cube.j, cube.k};
  for (int f = 0; f < 6; ++f) {
    int n[3] = {at[0], at[1], at[2]};
    n[f >> 1] += f & 1 ? 1 : -1;
    if (n[f >> 1] < 0 || n[f >> 1] >= kB) continue;
    unsigned p = cubePattern(s, n[0], n[1], n[2]);
    if (p == 0 || p == 0xFF) empty |= 1u << f;
  }
  return empty;
}

// Whether every vertex of a plain union's polygon lies on one ball's sphere.
bool onOneBall(std::span<const std::uint32_t> ids, const CreaseScratch& crease) {
  for (std::uint32_t id : ids)
    if (crease.vertexBall[id] != crease.vertexBall[ids[0]]) return false;
  return true;
}

// A cube of a plain union of balls: its polygons' vertices first, with the
// crease vertices on their sides, then each polygon meshed along its creases
// (one on a single sphere as for a smooth surface).
void meshCreasedCube(const MeshInputs& in, BlockKey key, CubeAt cube, unsigned pattern, BlockScratch& s,
                     BlockMesh& mesh) {
  int sub = subId(cube.i, cube.j, cube.k);
  const Region& r = s.sub[sub];
  const std::vector<SphereLane>& tags = s.tagLanes[sub];
  const std::vector<CubeLoop>& loops = in.table.loops(pattern);
  std::uint32_t ids[4][12];  // at most four loops, each crossing a cube edge at most once
  CreaseCube frame{pointPos(in.grid, key, cube.i, cube.j, cube.k),
                   pointPos(in.grid, key, cube.i + 1, cube.j + 1, cube.k + 1),
                   pointPos(in.grid, key, cube.i - 1, cube.j - 1, cube.k - 1),
                   pointPos(in.grid, key, cube.i + 2, cube.j + 2, cube.k + 2), in.grid.h, pattern, &r,
                   emptyNeighbours(s, cube)};
  s.crease.startCube();
  for (std::size_t l = 0; l < loops.size(); ++l) {
    std::size_t n = 0;
    for (std::uint8_t e : loops[l].edges) ids[l][n++] = vertexOnEdge(in, key, cube, e, s, mesh);
    addFaceCreases(in.field, in.balls, frame, loops[l].edges, {ids[l], n}, s.crease, mesh);
  }
  for (std::size_t l = 0; l < loops.size(); ++l) {
    std::span<const std::uint32_t> poly(ids[l], loops[l].edges.size());
    if (onOneBall(poly, s.crease) && loops[l].apex >= 0) {
      std::size_t a = static_cast<std::size_t>(loops[l].apex), n = poly.size();
      for (std::size_t j = 1; j + 1 < n; ++j)
        addTriangle(in, poly[a], poly[(a + j) % n], poly[(a + j + 1) % n], tags, r.spheres, mesh);
      continue;
    }
    meshAlongCreases(in.field, in.balls, frame, loops[l].edges, poly, s.crease, mesh);
    for (const auto& t : s.crease.triangles) addTriangle(in, t[0], t[1], t[2], tags, r.spheres, mesh);
  }
}

// `pattern`: bit c set when cube corner c is inside.
void meshCube(const MeshInputs& in, BlockKey key, CubeAt cube, unsigned pattern, BlockScratch& s, BlockMesh& mesh) {
  if (in.field.probe() == 0) return meshCreasedCube(in, key, cube, pattern, s, mesh);
  int sub = subId(cube.i, cube.j, cube.k);
  const Region& r = s.sub[sub];
  const std::vector<SphereLane>& tags = s.tagLanes[sub];
  std::uint32_t ids[12];  // a loop crosses each of the cube's edges at most once
  for (const CubeLoop& loop : in.table.loops(pattern)) {
    std::size_t n = 0;
    for (std::uint8_t e : loop.edges) ids[n++] = vertexOnEdge(in, key, cube, e, s, mesh);
    if (loop.apex >= 0) {
      std::size_t a = static_cast<std::size_t>(loop.apex);
      for (std::size_t j = 1; j + 1 < n; ++j)
        addTriangle(in, ids[a], ids[(a + j) % n], ids[(a + j + 1) % n], tags, r.spheres, mesh);
      continue;
    }
    std::uint32_t mid = centreVertex(in, {ids, n}, r, mesh);
    for (std::size_t j = 0; j < n; ++j) addTriangle(in, mid, ids[j], ids[(j + 1) % n], tags, r.spheres, mesh);
  }
}

// One bit per lattice point of each (j, k) row: set when the point is inside.
void insideRows(BlockScratch& s) {
  s.insideRow.assign(kP * kP, 0);
  for (int k = 0; k < kP; ++k)
    for (int j = 0; j < kP; ++j)
      for (int i = 0; i < kP; ++i)
        s.insideRow[j + kP * k] |= (s.value[pointId(i, j, k)] > 0 ? 1u : 0u) << i;
}

}  // namespace

BlockMesh meshBlock(const MeshInputs& in, BlockKey key, BlockScratch& s) {
  BlockMesh mesh;
  if (!prepareSubBlocks(in, key, s)) return mesh;
  sampleValues(in, key, s);
  insideRows(s);
  s.edgeVertex.assign(3 * kP * kP * kP, -1);
  s.crease.startBlock();
  // The four rows round a line of cubes show at once which cubes have corners
  // on both sides: only those are meshed, in the same order as a full sweep.
  for (int k = 0; k < kB; ++k)
    for (int j = 0; j < kB; ++j) {
      std::uint32_t r00 = s.insideRow[j + kP * k], r10 = s.insideRow[j + 1 + kP * k];
      std::uint32_t r01 = s.insideRow[j + kP * (k + 1)], r11 = s.insideRow[j + 1 + kP * (k + 1)];
      std::uint32_t any = r00 | r10 | r01 | r11, all = r00 & r10 & r01 & r11;
      std::uint32_t mixed = (any | any >> 1) & ~(all & all >> 1) & ((1u << kB) - 1);
      for (; mixed != 0; mixed &= mixed - 1) {
        int i = std::countr_zero(mixed);
        unsigned pattern = (r00 >> i & 3) | (r10 >> i & 3) << 2 | (r01 >> i & 3) << 4 | (r11 >> i & 3) << 6;
        meshCube(in, key, CubeAt{i, j, k}, pattern, s, mesh);
      }
    }
  return mesh;
}

}  // namespace surf
