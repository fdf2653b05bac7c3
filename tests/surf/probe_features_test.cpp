// The exposed arcs of every intersection circle against a direct test of
// points round the circle: a point belongs to an arc exactly when no third
// expanded sphere holds it.
#include "probe_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sphere_reader.h"

namespace surf {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSamples = 48;  // points tried round each circle

Balls expanded(const std::vector<Sphere>& spheres, double probe) {
  Balls b;
  for (const Sphere& s : spheres) {
    b.centre.push_back({s.x, s.y, s.z});
    b.radius.push_back(s.radius + probe);
    b.maxRadius = std::max(b.maxRadius, s.radius + probe);
  }
  return b;
}

// Spheres overlapping sphere i, by testing all pairs: the only ones that can
// hold a point of i's circles.
std::vector<std::vector<std::uint32_t>> overlaps(const Balls& b) {
  std::vector<std::vector<std::uint32_t>> out(b.centre.size());
  for (std::uint32_t i = 0; i < b.centre.size(); ++i)
    for (std::uint32_t m = 0; m < b.centre.size(); ++m)
      if (m != i && norm(b.centre[m] - b.centre[i]) < b.radius[m] + b.radius[i]) out[i].push_back(m);
  return out;
}

// +1 clearly outside every sphere but i and j, -1 clearly inside one, 0 too close to tell.
int exposure(const Balls& b, const std::vector<std::uint32_t>& near, Vec3 p, std::uint32_t i, std::uint32_t j) {
  int verdict = 1;
  for (std::uint32_t m : near) {
    if (m == i || m == j) continue;
    double d = norm(p - b.centre[m]), r = b.radius[m];
    if (d < r * (1 - 1e-7)) return -1;
    if (d < r * (1 + 1e-7)) verdict = 0;
  }
  return verdict;
}

// True when unit direction w (from the circle's centre) lies on an arc of
// sphere i's list with this circle's centre and axis, false when it lies off
// every one, and -1 when it sits on an arc's end.
int onArc(const ProbeFeatures& f, std::uint32_t i, Vec3 centre, Vec3 axis, Vec3 w) {
  int verdict = 0;
  for (std::uint32_t k = f.arcBegin[i]; k < f.arcBegin[i + 1]; ++k) {
    const Arc& a = f.arcs[k];
    if (norm(a.centre - centre) > 1e-9 || norm(a.axis - axis) > 1e-9) continue;
    double c = dot(w, a.mid) - a.cosHalf;
    if (std::fabs(c) < 1e-6) return -1;
    if (c > 0) verdict = 1;
  }
  return verdict;
}

// Every circle of b, sampled round: a sample lies on an arc exactly when no
// third sphere holds it.
void expectArcsAreTheExposedParts(const Balls& b) {
  AtomIndex index(b.centre, b.maxRadius);
  ProbeFeatures f = buildProbeFeatures(b, index, 2);
  std::vector<std::vector<std::uint32_t>> near = overlaps(b);
  long checked = 0, exposed = 0;
  for (std::uint32_t i = 0; i < b.centre.size(); ++i)
    for (std::uint32_t n = f.neighbourBegin[i]; n < f.neighbourBegin[i + 1]; ++n) {
      std::uint32_t j = f.neighbours[n];
      Vec3 d = b.centre[j] - b.centre[i];
      double len = norm(d), ri = b.radius[i], rj = b.radius[j];
      if (j < i || len <= std::fabs(ri - rj)) continue;
      Vec3 axis = (1 / len) * d;
      double along = (len * len + ri * ri - rj * rj) / (2 * len), radius = std::sqrt(ri * ri - along * along);
      Vec3 centre = b.centre[i] + along * axis;
      Vec3 e1 = cross(axis, std::fabs(axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
      e1 = (1 / norm(e1)) * e1;
      Vec3 e2 = cross(axis, e1);
      for (int s = 0; s < kSamples; ++s) {
        double t = 2 * kPi * (s + 0.37) / kSamples;
        Vec3 w = std::cos(t) * e1 + std::sin(t) * e2;
        int truth = exposure(b, near[i], centre + radius * w, i, j), got = onArc(f, i, centre, axis, w);
        if (truth == 0 || got < 0) continue;
        ++checked, exposed += truth > 0;
        ASSERT_EQ(got == 1, truth > 0) << "circle of spheres " << i << " and " << j << ", sample " << s;
      }
    }
  EXPECT_GT(checked, 100000);
  EXPECT_GT(exposed, 1000);
}

// The usual probe, and a large one on part of the protein: then most circles
// lie inside one neighbour and are settled by the quick first try.
TEST(ProbeFeatures, ArcsAreExactlyTheExposedPartsOfEveryCircle) {
  SphereList list = readSphereFile(std::string(SURF_DATA_DIR) + "/il2.spheres");
  if (!list.error.empty()) GTEST_SKIP() << list.error;
  struct Case {
    double probe;
    std::size_t spheres;
  };
  for (Case c : {Case{1.4, list.spheres.size()}, Case{5.0, 250}}) {
    SCOPED_TRACE(testing::Message() << "probe " << c.probe);
    std::vector<Sphere> part(list.spheres.begin(), list.spheres.begin() + static_cast<long>(c.spheres));
    expectArcsAreTheExposedParts(expanded(part, c.probe));
  }
}

}  // namespace
}  // namespace surf
