#pragma once
// The fixed columns of the PDB records that molworld reads, written down
// once, and the one helper that reads them.
#include <cstdint>
#include <string_view>

#include "molecule/atom.h"

namespace molworld {

// A field: 0-based start and width (PDB column c is start c - 1).
struct Column {
  std::size_t start;
  std::size_t width;
};

// ATOM and HETATM records.
constexpr Column kSerial{6, 5};        // columns 7-11
constexpr Column kAtomName{12, 4};     // columns 13-16
constexpr std::size_t kColumn14 = 13;  // the element letter, where columns 77-78 name none
constexpr Column kAltLoc{16, 1};       // column 17, the alternate location indicator
// Columns 18-20, and 21 where a file writes a four-letter name (TIP3).
constexpr Column kResidueName{17, 4};
constexpr Column kChain{21, 1};          // column 22
constexpr Column kResidueNumber{22, 4};  // columns 23-26
constexpr Column kInsertionCode{26, 1};  // column 27
constexpr Column kX{30, 8};              // columns 31-38
constexpr Column kY{38, 8};              // columns 39-46
constexpr Column kZ{46, 8};              // columns 47-54
constexpr Column kBFactor{60, 6};        // columns 61-66
constexpr Column kElementSymbol{76, 2};  // columns 77-78, right-justified

// CONECT records: serial numbers of five columns each, as the atom records'.
constexpr std::size_t kSerialWidth = 5;
constexpr Column kConectOwnSerial{6, kSerialWidth};  // columns 7-11
// Partner fields in the order they are read. Bonded atoms: columns 12-31.
constexpr Column kConectBonded[] = {
    {11, kSerialWidth}, {16, kSerialWidth}, {21, kSerialWidth}, {26, kSerialWidth}};
// Hydrogen-bonded atoms: columns 32-41, then 47-56.
constexpr Column kConectHydrogenBonded[] = {
    {31, kSerialWidth}, {36, kSerialWidth}, {46, kSerialWidth}, {51, kSerialWidth}};
// Salt-bridged atoms: columns 42-46, then 57-61.
constexpr Column kConectSaltBridged[] = {{41, kSerialWidth}, {56, kSerialWidth}};

// A residue named in a record: its chain, number and insertion code.
struct ResidueColumns {
  Column chain, number, insertion;
};

// HELIX records: the first and last residue, and the helix class.
constexpr ResidueColumns kHelixFirst{{19, 1}, {21, 4}, {25, 1}};  // columns 20, 22-25, 26
constexpr ResidueColumns kHelixLast{{31, 1}, {33, 4}, {37, 1}};   // columns 32, 34-37, 38
constexpr Column kHelixClass{38, 2};                              // columns 39-40
// SHEET records: the first and last residue of the strand.
constexpr ResidueColumns kStrandFirst{{21, 1}, {22, 4}, {26, 1}};  // columns 22, 23-26, 27
constexpr ResidueColumns kStrandLast{{32, 1}, {33, 4}, {37, 1}};   // columns 33, 34-37, 38

// What a line of PDB text is, as far as molworld cares.
enum class RecordKind { Atom, Conect, Stop, Helix, Sheet, Other };

// The part of line inside the field; shorter (or empty) past the line's end.
std::string_view field(std::string_view line, Column column);

// atof of the field: leading blanks skipped, 0 when no number starts there.
double realField(std::string_view line, Column column);

// atoi of the field.
int integerField(std::string_view line, Column column);

// The serial number in the field (five columns, up to the line's end): a
// decimal between blanks ("   42", "42   ", "-3"), or hybrid-36 as files
// write serials past 99,999, in five characters ("A0000" is 100,000,
// "a0000" 43,770,016). kNoSerial for anything else: a blank field, "*****".
std::int32_t serialField(std::string_view line, Column column);

// The text of the field up to the line's end, without the blanks around it.
std::string_view trimmedField(std::string_view line, Column column);

// Atom records start "ATOM  " or "HETATM"; stop lines are exactly "END",
// or start "END " or "ENDMDL" ("END" followed by its line end is no stop);
// "HELIX " and "SHEET " start the secondary structure records.
RecordKind classify(std::string_view line);

}  // namespace molworld
