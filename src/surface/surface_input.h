#pragma once
// The scratch file tmp4surf: one sphere per line for surf to read.
#include <filesystem>

#include "molecule/molecule.h"
#include "scene/surface_spheres.h"

namespace molworld {

constexpr const char* kSurfaceInputName = "tmp4surf";

// Writes the spheres to path, one line each in sphere-index order. The file
// is made afresh (0664 less umask): a file or a
// symbolic link there before is removed first and never written through;
// anything else there (a device, a pipe, a folder) is left and refused.
// Returns false when the file cannot be created, written or
// closed; it never appends.
bool writeSurfaceInput(const Molecule& molecule, const SurfaceSpheres& spheres,
                       const std::filesystem::path& path = kSurfaceInputName);

}  // namespace molworld
