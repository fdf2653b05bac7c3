#include "vrml/wireframe.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "driver/converter.h"
#include "output/number_format.h"
#include "output/output_sink.h"

namespace molworld {
namespace {

// Line sets 0-5 collect the segments of C, N, O, H, S and P atoms; 6-8 the
// CONECT bonds of kinds 1-3. The number is also the order of output.
constexpr int kLineSets = 9;
constexpr int kFirstConectLineSet = 6;
constexpr int kNoElementLineSet = -1;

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
// One segment's point text, start point first: "\t\t\t1 2 3 ,\n\t\t\t2.5 2 3 ,\n".
// Coordinates are in the six-significant-digit form of a default text stream.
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

struct Point {
  double x, y, z;
};

struct LineSet {
  std::string points;
  std::int32_t segments = 0;
};

int elementLineSet(char letter) {
  switch (letter) {
    case 'C': return 0;
    case 'N': return 1;
    case 'O': return 2;
    case 'H': return 3;
    case 'S': return 4;
    case 'P': return 5;
    default: return kNoElementLineSet;
  }
}

const Rgb& lineSetColor(const Converter& c, int lineSet) {
  const Rgb* colors[kLineSets] = {&c.carbonColor,   &c.nitrogenColor, &c.oxygenColor,
                                  &c.hydrogenColor, &c.sulfurColor,   &c.phosphorusColor,
                                  &c.bondColors[1], &c.bondColors[2], &c.bondColors[3]};
  return *colors[lineSet];
}

Point position(const Atom& atom) { return {atom.x, atom.y, atom.z}; }

// The sum is taken in double: rounding it to float first can change the
// sixth significant digit of the written midpoint.
Point midpoint(const Atom& a, const Atom& b) {
  return {(double(a.x) + double(b.x)) * 0.5, (double(a.y) + double(b.y)) * 0.5,
          (double(a.z) + double(b.z)) * 0.5};
}

void appendPoint(std::string& text, const Point& p) {
  text += kPointStart;
  appendGeneral(text, p.x);
  text += kCoordinateGap;
  appendGeneral(text, p.y);
  text += kCoordinateGap;
  appendGeneral(text, p.z);
  text += kPointEnd;
}

// Copies text in pieces, so that the sink's own buffer stays small however
// long the text is.
void writePieces(OutputSink& out, std::string_view text) {
  constexpr std::size_t kPiece = 1 << 16;
  for (std::size_t at = 0; at < text.size(); at += kPiece) out.write(text.substr(at, kPiece));
}

// One pass of the WIREFRAME writer over the atom table, then the output.
class WireframeWriter {
 public:
  explicit WireframeWriter(Converter& converter)
      : converter_(converter), molecule_(*converter.molecule), wireIndex_(converter.wireIndex) {}

  void collect() {
    wireIndex_ = 0;  // an atom of none of the six letters before any segment: carbon's set
    for (std::int32_t i = 0; i < molecule_.atomCount; ++i) collectAtom(i);
  }

  void write() {
    OutputSink& out = *molecule_.output;
    for (int n = 0; n < kLineSets; ++n)
      if (lineSets_[n].segments > 0) writeLineSet(out, n);
  }

 private:
  void collectAtom(std::int32_t i) {
    const Atom& atom = molecule_.atoms[i];
    for (int group = 0; group < kBondGroups; ++group)
      for (int slot = 0; slot < kBondSlots; ++slot) {
        std::int32_t partner = atom.bonds[group][slot];
        // An empty slot does not end its group; a value that names no atom
        // of the table is passed over rather than read.
        if (partner < 0 || partner >= molecule_.atomCount) continue;
        collectBond(i, group, partner);
      }
  }

  void collectBond(std::int32_t i, int group, std::int32_t partner) {
    const Atom& a = molecule_.atoms[i];
    Atom& b = molecule_.atoms[partner];
    selectElement(a.element());
    if (group != Inferred && group != Spare) {
      wireIndex_ = group + kFirstConectLineSet - Covalent;
      addSegment(position(a), position(b));
    } else if (a.element() == b.element()) {
      addSegment(position(a), position(b));
    } else {
      Point middle = midpoint(a, b);
      addSegment(position(a), middle);
      // A partner with no spare slot left that is still to come would lose
      // its half: draw it now. One that came before has drawn it already.
      if (!registerHalf(b, i) && partner > i) drawPartnersHalf(b, middle);
    }
  }

  // The partner's half goes to the partner's line set; the visited atom
  // keeps its own for its next bond.
  void drawPartnersHalf(const Atom& partner, const Point& middle) {
    std::int32_t own = wireIndex_;
    selectElement(partner.element());
    addSegment(position(partner), middle);
    wireIndex_ = own;
  }

  // A letter outside the six keeps the line set of the segment before.
  void selectElement(char letter) {
    int lineSet = elementLineSet(letter);
    if (lineSet != kNoElementLineSet) wireIndex_ = lineSet;
  }

  // Hands the other half of a split bond to the partner's spare group;
  // false when all its slots are taken.
  static bool registerHalf(Atom& partner, std::int32_t from) {
    for (std::int32_t& slot : partner.bonds[Spare])
      if (slot == kEmptySlot) {
        slot = from;
        return true;
      }
    return false;
  }

  // A segment whose text cannot be held is left out whole, so that the
  // points and the index list of its line set still agree.
  void addSegment(const Point& from, const Point& to) {
    segment_.clear();
    appendPoint(segment_, from);
    appendPoint(segment_, to);
    LineSet& lineSet = lineSets_[wireIndex_];
    try {
      lineSet.points += segment_;
    } catch (const std::bad_alloc&) {
      return;
    }
    ++lineSet.segments;
  }

  void writeLineSet(OutputSink& out, int n) {
    const Rgb& color = lineSetColor(converter_, n);
    writeLineSetHead(out, color.red, color.green, color.blue);
    writePieces(out, lineSets_[n].points);
    std::string().swap(lineSets_[n].points);  // held no longer than needed
    out.write(kPointsClose);
    writeIndexList(out, lineSets_[n].segments);
    out.write(kLineSetClose);
  }

  // Segment k joins points 2k and 2k + 1; numbering starts at 0 in every line set.
  void writeIndexList(OutputSink& out, std::int32_t segments) {
    wireIndex_ = 0;
    for (std::int32_t k = 0; k < segments; ++k) {
      std::string& text = out.buffer();
      text += kIndexStart;
      appendInteger(text, wireIndex_++);
      text += kIndexMiddle;
      appendInteger(text, wireIndex_++);
      text += kIndexEnd;
      out.flushIfFull();
    }
  }

  Converter& converter_;
  Molecule& molecule_;
  std::int32_t& wireIndex_;
  LineSet lineSets_[kLineSets];
  std::string segment_;
};

}  // namespace

void writeLineSetHead(OutputSink& out, float red, float green, float blue) {
  out.write(kLineSetOpen);
  out.print(kEmissiveColor, {red, green, blue});
  out.write(kLineSetGeometry);
}

void writeWireframe(Converter& converter) {
  WireframeWriter writer(converter);
  writer.collect();
  writer.write();
}

}  // namespace molworld
