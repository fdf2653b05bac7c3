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

// Formats the triangles as text records "atom x y z nx ny nz x y z ..." (one per
// line), ordered by atom index and, within one atom, by block and triangle order.
// Positions are exact fixed-point sums of the shift and the local position, so
// shared corners print identically. Used by writeTriFile; returns the whole text.
std::string formatTriangles(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads);

// Writes the triangle file through a temporary name renamed at the end; on
// failure removes the temporary file and returns a message, else returns "".
std::string writeTriFile(const std::string& path, const Mesh& mesh, const std::vector<Sphere>& spheres,
                         int threads);

}  // namespace surf
