#pragma once
// SURFACE: the molecular surface computed by surf.
namespace molworld {

class Converter;

// Writes the atoms to tmp4surf, runs surf on it and writes the triangles
// it leaves in tmp4surf.tri as the body of the world, all under a lock on
// the working directory (a second run there waits). A stale triangle file
// is removed first; when no surface can be had ("Surf error." on the
// console where the triangle file is missing or surf died by a signal, whose
// partial file is then not read) the status becomes kSurfaceTrouble, unless
// an earlier failure is already recorded.
void writeSurface(Converter& converter);

}  // namespace molworld
