#pragma once
// WIREFRAME: bonds as coloured line segments, in nine line sets (six by
// element letter, three by CONECT bond kind).
namespace molworld {

class Converter;
class OutputSink;

// Writes one Shape per non-empty line set into the molecule's output, in
// line-set order. Fills the atoms' spare bond group and uses wireIndex;
// never changes the conversion status and never reads a slot that names no
// atom of the table.
void writeWireframe(Converter& converter);

// Writes the opening of one line-set Shape in the given emissive colour, up
// to and including "point [". Writes nothing else.
void writeLineSetHead(OutputSink& out, float red, float green, float blue);

}  // namespace molworld
