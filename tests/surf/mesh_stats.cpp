/*
 * Turns triangle text into counts that tell whether a mesh is closed and consistently wound, along
 * with its area and normal checks. Corners with the same coordinate text share one vertex id, and
 * each triangle records its three directed edges by those ids. Edges are paired with their
 * reverses only after the last triangle, since the two directions may come from triangles far
 * apart in the text.
 */
#include "mesh_stats.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

MeshStats meshStats(const std::string& text) {
  MeshStats s;
  std::vector<std::string> tok;
  std::istringstream in(text);
  for (std::string t; in >> t;) tok.push_back(t);
  if (tok.size() % 19 != 0) {
    s.wellFormed = false;
    return s;
  }
  std::map<std::array<std::string, 3>, long> ids;
  std::map<std::pair<long, long>, int> directed;
  long last = -1;
  for (std::size_t r = 0; r < tok.size(); r += 19) {
    ++s.triangles;
    long atom = std::atol(tok[r].c_str());
    s.sortedByAtom = s.sortedByAtom && atom >= last;
    last = atom;
    long double p[3][3];
    double n[3][3];
    long id[3];
    for (int c = 0; c < 3; ++c) {
      // A record is the atom, then position and normal per corner: corner 1 has its position at r
      // + 7 to r + 9 and its normal at r + 10 to r + 12.
      for (int a = 0; a < 3; ++a) p[c][a] = std::strtold(tok[r + 1 + 6 * c + a].c_str(), nullptr);
      for (int a = 0; a < 3; ++a) n[c][a] = std::atof(tok[r + 4 + 6 * c + a].c_str());
      std::array<std::string, 3> key{tok[r + 1 + 6 * c], tok[r + 2 + 6 * c], tok[r + 3 + 6 * c]};
      // emplace leaves an id already given in place, so ids run 0, 1, 2 in order of first
      // appearance.
      id[c] = ids.emplace(key, static_cast<long>(ids.size())).first->second;
    }
    long double u[3], v[3];
    for (int a = 0; a < 3; ++a) u[a] = p[1][a] - p[0][a], v[a] = p[2][a] - p[0][a];
    long double cr3[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double cr[3] = {static_cast<double>(cr3[0]), static_cast<double>(cr3[1]), static_cast<double>(cr3[2])};
    double len = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
    s.area += 0.5 * len;
    if (len == 0) ++s.degenerate;
    for (int c = 0; c < 3; ++c) {
      double nl = std::sqrt(n[c][0] * n[c][0] + n[c][1] * n[c][1] + n[c][2] * n[c][2]);
      if (std::fabs(nl - 1) > 1e-3) ++s.badNormals;
      if (n[c][0] * cr[0] + n[c][1] * cr[1] + n[c][2] * cr[2] < 0) ++s.inwardNormals;
      ++directed[{id[c], id[(c + 1) % 3]}];
    }
  }
  s.vertices = static_cast<long>(ids.size());
  for (const auto& [e, count] : directed) {
    auto back = directed.find({e.second, e.first});
    int rev = back == directed.end() ? 0 : back->second;
    // An edge used both ways has two entries in the map, so it is counted from the one with the
    // smaller id first.
    if (e.first < e.second || rev == 0) ++s.edges;
    if (count + rev == 1) ++s.boundaryEdges;
    if (count + rev > 2 && e.first < e.second) ++s.nonManifoldEdges;
    // A count of 2 with no reverse means two triangles run along the edge the same way, so their
    // windings disagree.
    if (count != 1 || rev != 1) s.misorientedEdges += (count + rev == 2) ? 1 : 0;
  }
  return s;
}
