// The cartoon's model side on any bytes read as PDB or mmCIF text: the
// residues cover the atom table in order, every index and key lies in its
// table, nothing beside the cartoon is water, every guide is a finite point
// of a polymer residue, and the mesh built from the trace indexes only its
// own vertices.
#include <cmath>
#include <memory>
#include <string>

#include "cartoon/cartoon.h"
#include "cartoon/molecule_trace.h"
#include "driver/converter.h"
#include "fuzz_support.h"

namespace molworld::fuzz {
namespace {

void checkTable(const Molecule& m, const cartoon::MoleculeTrace& trace) {
  std::int32_t next = 0;
  for (const ResidueRow& row : trace.residues) {
    require(row.firstAtom == next && row.endAtom > row.firstAtom, "residues that do not cover the table");
    require(row.place >= 0 && row.place <= 1, "a place outside 0..1");
    require(row.chain >= 0 && std::size_t(row.chain) < trace.residues.size(), "a chain index out of range");
    next = row.endAtom;
  }
  require(next == m.atomCount, "residues that do not cover the table");
}

void checkTrace(const cartoon::MoleculeTrace& trace) {
  for (const cartoon::CartoonChain& chain : trace.chains) {
    require(!chain.residues.empty(), "an empty chain in the trace");
    for (const cartoon::CartoonResidue& r : chain.residues) {
      require(r.key >= 0 && std::size_t(r.key) < trace.residues.size(), "a key outside the table");
      ResidueKind kind = trace.residues[std::size_t(r.key)].kind;
      require(kind == ResidueKind::AminoAcid || kind == ResidueKind::Nucleotide, "a trace of no polymer");
      require(cartoon::isFinite(r.guide), "a guide that is no point");
    }
  }
  for (const cartoon::BesideAtom& b : trace.beside) {
    require(residueOfAtom(trace.residues, b.atom) == b.key, "an atom beside the cartoon with a wrong key");
    require(trace.residues[std::size_t(b.key)].kind != ResidueKind::Water, "water beside the cartoon");
  }
}

void checkMesh(const cartoon::CartoonMesh& mesh) {
  for (const cartoon::CartoonPiece& piece : mesh.pieces)
    for (std::uint32_t t = 0; t < piece.triangleCount; ++t)
      for (int k = 0; k < 3; ++k) {
        std::uint32_t index = mesh.indices[3 * (piece.firstTriangle + t) + std::uint32_t(k)];
        require(index >= piece.firstVertex && index < piece.firstVertex + piece.vertexCount,
                "a triangle outside its piece");
      }
}

}  // namespace
}  // namespace molworld::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  using namespace molworld::fuzz;
  Converter converter(nullptr, nullConsole(), false);
  converter.loadPdb(
      std::make_unique<StringLineSource>(std::string(reinterpret_cast<const char*>(data), size)));
  const Molecule& m = *converter.molecule;
  cartoon::MoleculeTrace trace = cartoon::traceMolecule(m);
  checkTable(m, trace);
  checkTrace(trace);
  checkMesh(cartoon::buildCartoon(trace.chains));
  return 0;
}
