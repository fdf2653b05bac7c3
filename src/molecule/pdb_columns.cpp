#include "molecule/pdb_columns.h"

#include <cstdlib>
#include <cstring>

namespace molworld {
namespace {

constexpr std::size_t kMaxField = 16;

// The field as a terminated text, for the C conversions.
void copyField(std::string_view line, Column column, char (&text)[kMaxField + 1]) {
  std::string_view part = field(line, column.width > kMaxField ? Column{column.start, kMaxField} : column);
  if (!part.empty()) std::memcpy(text, part.data(), part.size());
  text[part.size()] = '\0';
}

}  // namespace

std::string_view field(std::string_view line, Column column) {
  if (column.start >= line.size()) return {};
  return line.substr(column.start, column.width);
}

double realField(std::string_view line, Column column) {
  char text[kMaxField + 1];
  copyField(line, column, text);
  return std::atof(text);
}

int integerField(std::string_view line, Column column) {
  char text[kMaxField + 1];
  copyField(line, column, text);
  return std::atoi(text);
}

RecordKind classify(std::string_view line) {
  if (line.starts_with("ATOM  ") || line.starts_with("HETATM")) return RecordKind::Atom;
  if (line.starts_with("CONECT")) return RecordKind::Conect;
  if (line == "END" || line.starts_with("END ") || line.starts_with("ENDMDL")) return RecordKind::Stop;
  return RecordKind::Other;
}

}  // namespace molworld
