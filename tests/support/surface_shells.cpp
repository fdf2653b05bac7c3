/*
 * Splits a list of triangles into connected shells and measures each one. surfaceShells reads the
 * records, joins corners that share a point in a union-find forest, and in a second pass adds each
 * face to the shell of its root. Points are matched by their text, so no rounding tolerance is
 * involved, but the same value written in two ways makes two points.
 */
#include "support/surface_shells.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>

namespace molworld::testing {
namespace {

constexpr int kRecordNumbers = 19;

struct Corner {
  std::array<std::string, 3> text;  // as written
  std::array<double, 3> at;
};

int rootOf(std::vector<int>& parent, int a) {
  while (parent[std::size_t(a)] != a) a = parent[std::size_t(a)] = parent[std::size_t(parent[std::size_t(a)])];
  return a;
}

}  // namespace

// Compares bounding boxes only, and touching sides pass, so a shell encloses itself. True does not
// prove that one surface lies inside the other.
bool Shell::encloses(const Shell& other) const {
  for (int k = 0; k < 3; ++k)
    if (other.min[k] < min[k] || other.max[k] > max[k]) return false;
  return true;
}

std::vector<Shell> surfaceShells(const std::string& triangles) {
  std::istringstream in(triangles);
  std::map<std::array<std::string, 3>, int> points;
  std::vector<int> parent;
  std::vector<std::array<Corner, 3>> faces;
  std::vector<std::array<int, 3>> faceCorners;
  std::string token;
  // Takes the token that leads each record; its value is not used. Three corners of six numbers
  // follow.
  while (in >> token) {
    std::array<Corner, 3> face;
    for (Corner& corner : face) {
      for (int k = 0; k < 3; ++k) {
        in >> corner.text[std::size_t(k)];
        corner.at[std::size_t(k)] = std::strtod(corner.text[std::size_t(k)].c_str(), nullptr);
      }
      for (int k = 0; k < 3; ++k) in >> token;  // the normal
    }
    // A record cut short at the end of the text is dropped whole.
    if (!in) break;
    std::array<int, 3> ids;
    for (int c = 0; c < 3; ++c) {
      // A new point takes the next free id and becomes its own root; a known one returns the id it
      // already has.
      auto [found, made] = points.try_emplace(face[std::size_t(c)].text, int(parent.size()));
      if (made) parent.push_back(found->second);
      ids[std::size_t(c)] = found->second;
    }
    // Joins the three corners into one set, so faces that share even a single point end up in the
    // same shell.
    for (int c = 1; c < 3; ++c) parent[std::size_t(rootOf(parent, ids[0]))] = rootOf(parent, ids[std::size_t(c)]);
    faces.push_back(face);
    faceCorners.push_back(ids);
  }
  std::map<int, Shell> byRoot;
  for (std::size_t f = 0; f < faces.size(); ++f) {
    // Has to wait until the last face is read, since a later face can merge two shells and change
    // their roots.
    auto [found, made] = byRoot.try_emplace(rootOf(parent, faceCorners[f][0]));
    Shell& shell = found->second;
    // The box starts at a real corner; starting from default values could stretch it to a point
    // outside the shell.
    if (made)
      for (int k = 0; k < 3; ++k) shell.min[k] = shell.max[k] = faces[f][0].at[std::size_t(k)];
    const auto& a = faces[f][0].at;
    const auto& b = faces[f][1].at;
    const auto& c = faces[f][2].at;
    // Signed tetrahedra from the coordinate origin: a closed shell gets its volume, positive when
    // wound outwards and negative when wound inwards.
    shell.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) / 6;
    ++shell.triangles;
    for (const Corner& corner : faces[f])
      for (int k = 0; k < 3; ++k) {
        shell.min[k] = std::min(shell.min[k], corner.at[std::size_t(k)]);
        shell.max[k] = std::max(shell.max[k], corner.at[std::size_t(k)]);
      }
  }
  std::vector<Shell> shells;
  for (auto& [root, shell] : byRoot) shells.push_back(shell);
  // Largest triangle count first; shells with equal counts come in no particular order.
  std::sort(shells.begin(), shells.end(), [](const Shell& a, const Shell& b) { return a.triangles > b.triangles; });
  return shells;
}

}  // namespace molworld::testing
