#pragma once
#include <functional>
#include <vector>

#include "mesh.h"
#include "sphere_reader.h"
#include "wide_scans.h"

namespace surf {

enum class SurfaceKind { VanDerWaals = 0, SolventExcluded = 1, SolventAccessible = 2 };

struct SurfaceRequest {
  SurfaceKind kind = SurfaceKind::SolventExcluded;
  double probe = 1.4;
  double spacing = 0.5;
  int threads = 1;
  Scans scans = Scans::Fastest;  // either form gives the same mesh, bit for bit
  std::function<void(std::size_t done, std::size_t total)> progress;  // optional, any thread
};

// Meshes the requested surface of the spheres: a closed, consistently oriented
// triangle mesh, every component and cavity kept. Never fails; no spheres (or
// only zero-size ones) give an empty mesh.
Mesh buildSurface(const std::vector<Sphere>& spheres, const SurfaceRequest& req);

}  // namespace surf
