#include "cube_table.h"

namespace surf {
namespace {

struct P3 {
  double x, y, z;
};

P3 cornerPos(int c) { return {double(c & 1), double(c >> 1 & 1), double(c >> 2 & 1)}; }

P3 edgeMid(int e) {
  P3 a = cornerPos(kEdgeCorners[e][0]), b = cornerPos(kEdgeCorners[e][1]);
  return {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

int edgeBetween(int a, int b) {
  for (int e = 0; e < 12; ++e)
    if ((kEdgeCorners[e][0] == a && kEdgeCorners[e][1] == b) || (kEdgeCorners[e][0] == b && kEdgeCorners[e][1] == a))
      return e;
  return -1;
}

// Faces as corner cycles, with their outward normals.
struct Face {
  int corner[4];
  P3 normal;
};
constexpr Face kFaces[6] = {{{0, 2, 6, 4}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}, {{0, 1, 5, 4}, {0, -1, 0}},
                            {{2, 3, 7, 6}, {0, 1, 0}},  {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}};

bool onFace(int e, const Face& f) {
  int hits = 0;
  for (int c : f.corner) hits += (kEdgeCorners[e][0] == c) + (kEdgeCorners[e][1] == c);
  return hits == 2;
}

bool shareFace(int e1, int e2) {
  for (const Face& f : kFaces)
    if (onFace(e1, f) && onFace(e2, f)) return true;
  return false;
}

// Adds the segment between edges ea and eb of face f, oriented so that the face
// normal crossed with the segment points away from `insideAt` (the inside side):
// this makes every polygon counter-clockwise seen from outside the surface.
void addSegment(int ea, int eb, P3 insideAt, const Face& f, int (&next)[12]) {
  P3 a = edgeMid(ea), b = edgeMid(eb);
  P3 t{b.x - a.x, b.y - a.y, b.z - a.z};
  P3 n = f.normal;
  P3 s{n.y * t.z - n.z * t.y, n.z * t.x - n.x * t.z, n.x * t.y - n.y * t.x};
  P3 o{(a.x + b.x) / 2 - insideAt.x, (a.y + b.y) / 2 - insideAt.y, (a.z + b.z) / 2 - insideAt.z};
  if (s.x * o.x + s.y * o.y + s.z * o.z > 0)
    next[ea] = eb;
  else
    next[eb] = ea;
}

void faceSegments(unsigned pattern, const Face& f, int (&next)[12]) {
  bool in[4];
  int count = 0;
  for (int k = 0; k < 4; ++k) count += in[k] = pattern >> f.corner[k] & 1;
  if (count == 0 || count == 4) return;
  auto edge = [&](int k) { return edgeBetween(f.corner[k], f.corner[(k + 1) % 4]); };
  if (count == 2 && in[0] == in[2]) {  // diagonal pair: cut each inside corner off
    for (int k = 0; k < 4; ++k)
      if (in[k]) addSegment(edge((k + 3) % 4), edge(k), cornerPos(f.corner[k]), f, next);
    return;
  }
  int crossing[2], m = 0;
  P3 inside{0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    if (in[k] != in[(k + 1) % 4]) crossing[m++] = edge(k);
    if (in[k]) {
      P3 p = cornerPos(f.corner[k]);
      inside = {inside.x + p.x / count, inside.y + p.y / count, inside.z + p.z / count};
    }
  }
  addSegment(crossing[0], crossing[1], inside, f, next);
}

// First loop position whose diagonals all join edges on different faces, so no
// diagonal can coincide with one made by a neighbouring cube.
int safeApex(const std::vector<std::uint8_t>& loop) {
  int n = static_cast<int>(loop.size());
  for (int k = 0; k < n; ++k) {
    bool ok = true;
    for (int j = 2; j + 1 < n && ok; ++j) ok = !shareFace(loop[k], loop[(k + j) % n]);
    if (ok) return k;
  }
  return -1;
}

std::vector<CubeLoop> loopsOf(unsigned pattern) {
  int next[12];
  for (int& v : next) v = -1;
  for (const Face& f : kFaces) faceSegments(pattern, f, next);
  std::vector<CubeLoop> out;
  bool used[12] = {};
  for (int start = 0; start < 12; ++start) {
    if (next[start] < 0 || used[start]) continue;
    CubeLoop loop;
    for (int e = start; !used[e]; e = next[e]) {
      used[e] = true;
      loop.edges.push_back(static_cast<std::uint8_t>(e));
    }
    loop.apex = safeApex(loop.edges);
    out.push_back(loop);
  }
  return out;
}

}  // namespace

CubeTable::CubeTable() {
  for (unsigned p = 0; p < 256; ++p) loops_[p] = loopsOf(p);
}

}  // namespace surf
