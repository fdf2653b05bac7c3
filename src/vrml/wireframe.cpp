#include "vrml/wireframe.h"

#include <cstdint>
#include <string>

#include "output/number_format.h"

namespace molworld {
namespace {

// The head of one line set:
// "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n"
// "\t\t\temissiveColor 0.300000 0.300000 0.300000\n"
// "\t\t}\n\t}\n\tgeometry IndexedLineSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n"
constexpr const char* kLineSetOpen =
    "Shape {\n"
    "\tappearance Appearance {\n"
    "\t\tmaterial Material {\n";
constexpr const char* kEmissiveColor = "\t\t\temissiveColor %f %f %f\n";
constexpr const char* kLineSetGeometry =
    "\t\t}\n"
    "\t}\n"
    "\tgeometry IndexedLineSet {\n"
    "\t\tcoord Coordinate {\n"
    "\t\t\tpoint [\n";
// One point of a segment: "\t\t\t2.5 2 3 ,\n". Coordinates are in the
// six-significant-digit form of a default text stream.
constexpr const char* kPointStart = "\t\t\t";
constexpr char kCoordinateGap = ' ';
constexpr const char* kPointEnd = " ,\n";
// After the points, before the index lines.
constexpr const char* kPointsClose =
    "\t\t\t]\n"
    "\t\t}\n"
    "\t\tcoordIndex [\n";
// One index line per segment, around its two point indices: "\t\t\t4 , 5 , -1,\n".
constexpr const char* kIndexStart = "\t\t\t";
constexpr const char* kIndexMiddle = " , ";
constexpr const char* kIndexEnd = " , -1,\n";
constexpr const char* kLineSetClose =
    "\t\t]\n"
    "\t}\n"
    "}\n";

void appendPoint(std::string& text, const Point& p) {
  text += kPointStart;
  appendGeneral(text, p.x);
  text += kCoordinateGap;
  appendGeneral(text, p.y);
  text += kCoordinateGap;
  appendGeneral(text, p.z);
  text += kPointEnd;
}

// Segment k joins points 2k and 2k + 1.
void writeIndexList(OutputSink& out, std::size_t segments) {
  std::int64_t wireIndex = 0;
  for (std::size_t k = 0; k < segments; ++k) {
    std::string& text = out.buffer();
    text += kIndexStart;
    appendInteger(text, wireIndex++);
    text += kIndexMiddle;
    appendInteger(text, wireIndex++);
    text += kIndexEnd;
    out.flushIfFull();
  }
}

void writeLineSet(OutputSink& out, const LineSet& set) {
  writeLineSetHead(out, set.color);
  for (const Segment& segment : set.segments) {
    appendPoint(out.buffer(), segment.from);
    appendPoint(out.buffer(), segment.to);
    out.flushIfFull();
  }
  out.write(kPointsClose);
  writeIndexList(out, set.segments.size());
  out.write(kLineSetClose);
}

}  // namespace

void writeLineSetHead(OutputSink& out, const Rgb& color) {
  out.write(kLineSetOpen);
  out.print(kEmissiveColor, {color.red, color.green, color.blue});
  out.write(kLineSetGeometry);
}

void writeWireframe(OutputSink& out, const LineSets& lineSets) {
  for (const LineSet& set : lineSets)
    if (!set.segments.empty()) writeLineSet(out, set);
}

}  // namespace molworld
