#include "tri_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "parallel.h"

namespace surf {
namespace {

constexpr std::size_t kChunk = 1 << 13;  // triangles a chunk: about 1.2 MB of text
constexpr std::size_t kVertexMax = 6 * 24;  // generous bound on one corner's text

// "00" "01" ... "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* appendPair(char* out, unsigned v) {
  std::memcpy(out, kDigitPairs + 2 * v, 2);
  return out + 2;
}

char* appendUnsigned(char* out, std::uint64_t u) {
  if (u < 10) {
    *out++ = static_cast<char>('0' + u);
    return out;
  }
  if (u < 100) return appendPair(out, static_cast<unsigned>(u));
  char buf[24];
  int n = 24;
  while (u >= 100) n -= 2, std::memcpy(buf + n, kDigitPairs + 2 * (u % 100), 2), u /= 100;
  if (u >= 10)
    n -= 2, std::memcpy(buf + n, kDigitPairs + 2 * u, 2);
  else
    buf[--n] = static_cast<char>('0' + u);
  std::memcpy(out, buf + n, static_cast<std::size_t>(24 - n));
  return out + (24 - n);
}

// |v|, defined for the lowest int64 too.
std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

char* appendInt(char* out, std::int64_t v) {
  if (v < 0) *out++ = '-';
  return appendUnsigned(out, magnitude(v));
}

// " x y z nx ny nz" of one corner.
char* appendVertex(char* out, const Mesh& mesh, const MeshVertex& v) {
  double p[3] = {v.pos.x, v.pos.y, v.pos.z};
  for (int a = 0; a < 3; ++a) {
    *out++ = ' ';
    out = appendFixed4(out, mesh.shift[a] * 10000 + roundHalfAway(p[a] * 1e4));
  }
  for (float n : v.normal) {
    *out++ = ' ';
    out = appendFixed4(out, roundHalfAway(static_cast<double>(n) * 1e4));
  }
  return out;
}

// Consecutive blocks in `groups` runs of about equal triangle counts: run g
// is blocks [first[g], first[g + 1]).
std::vector<std::size_t> blockRuns(const Mesh& mesh, std::size_t total, std::size_t groups) {
  std::vector<std::size_t> first{0};
  std::size_t seen = 0;
  for (std::size_t b = 0; b < mesh.blocks.size(); ++b) {
    seen += mesh.blocks[b].triangles.size();
    if (first.size() < groups && seen * groups >= total * first.size()) first.push_back(b + 1);
  }
  while (first.size() <= groups) first.push_back(mesh.blocks.size());
  return first;
}

// (block, triangle) pairs, stable-sorted by atom: a counting sort whose
// counting and placing run on runs of blocks in parallel. Each run places its
// triangles of one atom after those of the runs before it, so the order is
// the one a single pass over the blocks gives.
std::vector<std::uint64_t> orderByAtom(const Mesh& mesh, std::size_t atoms, int threads) {
  std::size_t total = 0;
  for (const BlockMesh& b : mesh.blocks) total += b.triangles.size();
  // A run's counters cost a word per atom: at most as many runs as that stays
  // below one word per triangle.
  std::size_t groups = std::clamp<std::size_t>(std::min<std::size_t>(threads, total / std::max<std::size_t>(atoms, 1)), 1, 64);
  std::vector<std::size_t> first = blockRuns(mesh, total, groups);
  std::vector<std::uint64_t> next(groups * atoms, 0);  // run g, atom a at g * atoms + a
  parallelFor(groups, threads, [&](std::size_t g, int) {
    std::uint64_t* count = next.data() + g * atoms;
    for (std::size_t b = first[g]; b < first[g + 1]; ++b)
      for (const MeshTriangle& t : mesh.blocks[b].triangles) ++count[t.atom];
  });
  std::uint64_t at = 0;
  for (std::size_t a = 0; a < atoms; ++a)
    for (std::size_t g = 0; g < groups; ++g) {
      std::uint64_t n = next[g * atoms + a];
      next[g * atoms + a] = at;
      at += n;
    }
  std::vector<std::uint64_t> order(total);
  parallelFor(groups, threads, [&](std::size_t g, int) {
    std::uint64_t* place = next.data() + g * atoms;
    for (std::size_t b = first[g]; b < first[g + 1]; ++b) {
      const auto& tris = mesh.blocks[b].triangles;
      for (std::size_t t = 0; t < tris.size(); ++t) order[place[tris[t].atom]++] = (std::uint64_t(b) << 32) | t;
    }
  });
  return order;
}

std::size_t intLength(std::int64_t v) {
  char buf[24];
  return static_cast<std::size_t>(appendInt(buf, v) - buf);
}

}  // namespace

std::int64_t roundHalfAway(double x) {
  auto i = static_cast<std::int64_t>(x);
  double f = x - static_cast<double>(i);  // exact: below 2^53 both are, above it x is whole
  return i + (f >= 0.5) - (f <= -0.5);
}

char* appendFixed4(char* out, std::int64_t v) {
  if (v < 0) *out++ = '-';
  std::uint64_t u = magnitude(v);
  out = appendUnsigned(out, u / 10000);
  unsigned frac = static_cast<unsigned>(u % 10000);
  *out++ = '.';
  out = appendPair(out, frac / 100);
  return appendPair(out, frac % 100);
}

TriangleText::TriangleText(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads)
    : mesh_(mesh), spheres_(spheres) {
  order_ = orderByAtom(mesh, spheres.size(), threads);
  vertexText_.resize(mesh.blocks.size());
  vertexStart_.resize(mesh.blocks.size());
  std::vector<std::vector<char>> scratch(static_cast<std::size_t>(std::max(threads, 1)));
  parallelFor(mesh.blocks.size(), threads, [&](std::size_t b, int w) {
    const auto& vertices = mesh.blocks[b].vertices;
    std::vector<char>& buf = scratch[static_cast<std::size_t>(w)];
    if (buf.size() < vertices.size() * kVertexMax) buf.resize(vertices.size() * kVertexMax);
    std::vector<std::uint32_t>& start = vertexStart_[b];
    start.resize(vertices.size() + 1);
    char* out = buf.data();
    for (std::size_t v = 0; v < vertices.size(); ++v) {
      start[v] = static_cast<std::uint32_t>(out - buf.data());
      out = appendVertex(out, mesh, vertices[v]);
    }
    start[vertices.size()] = static_cast<std::uint32_t>(out - buf.data());
    vertexText_[b].assign(buf.data(), out);
  });
  scratch = {};
  std::size_t chunks = (order_.size() + kChunk - 1) / kChunk;
  chunkStart_.assign(chunks + 1, 0);
  parallelFor(chunks, threads, [&](std::size_t c, int) {
    std::uint64_t n = 0;
    for (std::size_t i = c * kChunk; i < std::min(order_.size(), (c + 1) * kChunk); ++i) n += recordSize(order_[i]);
    chunkStart_[c + 1] = n;
  });
  for (std::size_t c = 0; c < chunks; ++c) {
    largest_ = std::max(largest_, chunkStart_[c + 1]);
    chunkStart_[c + 1] += chunkStart_[c];
  }
}

std::size_t TriangleText::recordSize(std::uint64_t ref) const {
  std::size_t b = ref >> 32;
  const MeshTriangle& t = mesh_.blocks[b].triangles[ref & 0xFFFFFFFFu];
  const std::vector<std::uint32_t>& start = vertexStart_[b];
  std::size_t n = intLength(spheres_[t.atom].index) + 1;
  for (std::uint32_t v : t.v) n += start[v + 1] - start[v];
  return n;
}

char* TriangleText::formatChunk(std::size_t c, char* out) const {
  for (std::size_t i = c * kChunk; i < std::min(order_.size(), (c + 1) * kChunk); ++i) {
    std::size_t b = order_[i] >> 32;
    const MeshTriangle& t = mesh_.blocks[b].triangles[order_[i] & 0xFFFFFFFFu];
    out = appendInt(out, spheres_[t.atom].index);
    const char* text = vertexText_[b].data();
    const std::vector<std::uint32_t>& start = vertexStart_[b];
    for (std::uint32_t v : t.v) {
      std::size_t n = start[v + 1] - start[v];
      std::memcpy(out, text + start[v], n);
      out += n;
    }
    *out++ = '\n';
  }
  return out;
}

std::string formatTriangles(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads) {
  TriangleText text(mesh, spheres, threads);
  std::string all(text.size(), '\0');
  parallelFor(text.chunks(), threads, [&](std::size_t c, int) { text.formatChunk(c, all.data() + text.offset(c)); });
  return all;
}

}  // namespace surf
