#pragma once
// The fixed columns of the PDB records that molworld reads, written down
// once, and the one helper that reads them.
#include <string_view>

namespace molworld {

// A field: 0-based start and width (PDB column c is start c - 1).
struct Column {
  std::size_t start;
  std::size_t width;
};

// ATOM and HETATM records.
constexpr Column kAtomName{12, 2};       // columns 13-14; the second is the element letter
constexpr Column kAltLoc{16, 1};         // column 17, the alternate location indicator
constexpr Column kResidueName{17, 2};    // columns 18-19
constexpr Column kResidueNumber{22, 4};  // columns 23-26
constexpr Column kX{30, 8};              // columns 31-38
constexpr Column kY{38, 8};              // columns 39-46
constexpr Column kZ{46, 8};              // columns 47-54
constexpr Column kElementSymbol{76, 2};  // columns 77-78, right-justified

// CONECT records: the last four of each five-column serial number, so only
// serial numbers up to 9999 are read whole (10234 reads as 234).
constexpr std::size_t kSerialWidth = 4;
constexpr Column kConectOwnSerial{7, kSerialWidth};  // columns 8-11
// Partner fields in the order they are read. Bonded atoms: columns 12-31.
constexpr Column kConectBonded[] = {
    {12, kSerialWidth}, {17, kSerialWidth}, {22, kSerialWidth}, {27, kSerialWidth}};
// Hydrogen-bonded atoms: columns 32-41, then 47-56.
constexpr Column kConectHydrogenBonded[] = {
    {32, kSerialWidth}, {37, kSerialWidth}, {47, kSerialWidth}, {52, kSerialWidth}};
// Salt-bridged atoms: columns 42-46, then 57-61.
constexpr Column kConectSaltBridged[] = {{42, kSerialWidth}, {57, kSerialWidth}};

// What a line of PDB text is, as far as molworld cares.
enum class RecordKind { Atom, Conect, Stop, Other };

// The part of line inside the field; shorter (or empty) past the line's end.
std::string_view field(std::string_view line, Column column);

// atof of the field: leading blanks skipped, 0 when no number starts there.
double realField(std::string_view line, Column column);

// atoi of the field.
int integerField(std::string_view line, Column column);

// Atom records start "ATOM  " or "HETATM"; stop lines are exactly "END",
// or start "END " or "ENDMDL" ("END" followed by its line end is no stop).
RecordKind classify(std::string_view line);

}  // namespace molworld
