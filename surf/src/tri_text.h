#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "mesh.h"
#include "sphere_reader.h"

namespace surf {

// std::llround for |x| < 2^63, inline (it is called six times a vertex):
// halves round away from zero.
std::int64_t roundHalfAway(double x);

// Appends v / 10^4 as a fixed-point decimal with exactly four decimals ("-12.3456");
// returns the end of the written text, never allocates.
char* appendFixed4(char* out, std::int64_t v);

// The triangle file's text, laid out before any of it is written: records
// "atom x y z nx ny nz x y z ..." (one per line) ordered by atom index and,
// within one atom, by block and triangle order, cut into chunks whose byte
// offsets are known, so that any thread can format any chunk straight into
// its place. Positions are exact fixed-point sums of the shift and the local
// position, so shared corners print identically. Each vertex's text is made
// once (a vertex is a corner of about six triangles); all of it is built in
// parallel and is the same for every thread count.
class TriangleText {
 public:
  TriangleText(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads);

  std::size_t chunks() const { return chunkStart_.size() - 1; }
  std::uint64_t size() const { return chunkStart_.back(); }
  // Byte offset of chunk c's text in the whole; offset(chunks()) is size().
  std::uint64_t offset(std::size_t c) const { return chunkStart_[c]; }
  std::uint64_t chunkSize(std::size_t c) const { return chunkStart_[c + 1] - chunkStart_[c]; }
  std::uint64_t largestChunk() const { return largest_; }

  // Writes chunk c's text, exactly chunkSize(c) bytes, at `out`; returns the end.
  char* formatChunk(std::size_t c, char* out) const;

 private:
  std::size_t recordSize(std::uint64_t ref) const;

  const Mesh& mesh_;
  const std::vector<Sphere>& spheres_;
  std::vector<std::uint64_t> order_;  // (block << 32 | triangle), by atom
  std::vector<std::string> vertexText_;             // per block, the texts one after another
  std::vector<std::vector<std::uint32_t>> vertexStart_;  // per block: where each begins, plus the end
  std::vector<std::uint64_t> chunkStart_;
  std::uint64_t largest_ = 0;
};

// The whole text of the triangle file (for tests and small meshes).
std::string formatTriangles(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads);

}  // namespace surf
