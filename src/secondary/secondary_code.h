#pragma once
// The one-letter secondary structure codes of the DSSP method and the three
// classes a cartoon draws.
namespace molworld {

enum class SecondaryCode : char {
  Loop = ' ',
  AlphaHelix = 'H',
  ThreeTenHelix = 'G',
  PiHelix = 'I',
  Strand = 'E',  // a ladder: two or more bridges in a row
  Bridge = 'B',  // an isolated bridge
  Turn = 'T',
  Bend = 'S',
  Polyproline = 'P',  // polyproline II by its phi and psi
};

enum class SecondaryClass { Helix, Strand, Other };

// Helix for H, G and I; Strand for E and B; Other for every other code.
constexpr SecondaryClass classOf(SecondaryCode code) {
  switch (code) {
    case SecondaryCode::AlphaHelix:
    case SecondaryCode::ThreeTenHelix:
    case SecondaryCode::PiHelix:
      return SecondaryClass::Helix;
    case SecondaryCode::Strand:
    case SecondaryCode::Bridge:
      return SecondaryClass::Strand;
    default:
      return SecondaryClass::Other;
  }
}

}  // namespace molworld
