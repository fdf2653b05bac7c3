#pragma once
// The scratch file tmp4surf: one sphere per line for surf to read.
#include <filesystem>

#include "molecule/molecule.h"
#include "scene/surface_groups.h"

namespace molworld {

constexpr const char* kSurfaceInputName = "tmp4surf";

// Writes the spheres of the six groups to path and fills every group's
// index range. The file is made afresh (0664 less umask): a file or a
// symbolic link there before is removed first and never written through;
// anything else there (a device, a pipe, a folder) is left and refused.
// Returns false when the file cannot be created, written or
// closed; it never appends.
bool writeSurfaceInput(const Molecule& molecule, SurfaceGroupTable& groups,
                       const std::filesystem::path& path = kSurfaceInputName);

}  // namespace molworld
