#pragma once
#include <string>
#include <vector>

#include "mesh.h"
#include "sphere_reader.h"
#include "tri_text.h"

namespace surf {

// Writes `text` into the empty regular file `fd`: space for it reserved
// first, then every thread formats chunks into a buffer of its own and
// writes each at its offset. Returns 0 or the errno of a failure; never
// leaves a thread running (a failed memory allocation is thrown after all
// have stopped).
int writeTriangleText(int fd, const TriangleText& text, int threads);

// Writes the triangle file through a temporary file renamed at the end; on
// failure removes the temporary file and returns a message, else returns "".
std::string writeTriFile(const std::string& path, const Mesh& mesh, const std::vector<Sphere>& spheres,
                         int threads);

}  // namespace surf
