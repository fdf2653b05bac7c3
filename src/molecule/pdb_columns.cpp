#include "molecule/pdb_columns.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace molworld {
namespace {

constexpr std::size_t kMaxField = 16;

// The field's text, cut to kMaxField characters.
std::string_view cappedField(std::string_view line, Column column) {
  return field(line, column.width > kMaxField ? Column{column.start, kMaxField} : column);
}

// A capped field as a terminated text, for the C conversions.
void copyField(std::string_view part, char (&text)[kMaxField + 1]) {
  if (!part.empty()) std::memcpy(text, part.data(), part.size());
  text[part.size()] = '\0';
}

// The value of a field that holds nothing but a plain decimal between
// blanks ("  -12.345", "7", "0.5  "), or none. Such text is nearly every
// coordinate; from_chars rounds it correctly, as atof does, to the same
// double, at a fraction of the cost. Anything else (signs, exponents, tabs,
// trailing text, NUL bytes) is left to atof.
std::optional<double> plainDecimal(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t end = text.find_last_not_of(' ') + 1;
  std::string_view number = text.substr(at, end - at);
  bool digit = false, point = false;
  for (std::size_t i = 0; i < number.size(); ++i) {
    char c = number[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!(c == '-' && i == 0)) {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc() || stop != number.data() + number.size()) return std::nullopt;
  return value;
}

// The field up to the line's end.
std::string_view withinLine(std::string_view part) {
  std::size_t size = 0;
  while (size < part.size() && part[size] != '\n' && part[size] != '\r') ++size;
  return part.substr(0, size);
}

std::string_view trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// A decimal integer with an optional minus sign and nothing else; none when
// it does not fit 32 bits either.
std::optional<std::int32_t> decimal(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || text.front() == '+' || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

// The value of a digit in base 36 written with upper-case (or lower-case)
// letters; -1 for any other character.
int base36Digit(char c, bool upper) {
  if (c >= '0' && c <= '9') return c - '0';
  char first = upper ? 'A' : 'a';
  return c >= first && c < first + 26 ? c - first + 10 : -1;
}

// Hybrid-36 of five characters: "A0000" to "ZZZZZ" count on from 100,000,
// "a0000" to "zzzzz" on from where those end.
std::optional<std::int32_t> hybrid36(std::string_view text) {
  constexpr std::int64_t kFirstDigitSpan = 36LL * 36 * 36 * 36;  // one step of the first character
  bool upper = text[0] >= 'A' && text[0] <= 'Z';
  std::int64_t value = 0;
  for (char c : text) {
    int digit = base36Digit(c, upper);
    if (digit < 0) return std::nullopt;
    value = value * 36 + digit;
  }
  value += 100000 - 10 * kFirstDigitSpan + (upper ? 0 : 26 * kFirstDigitSpan);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string_view field(std::string_view line, Column column) {
  if (column.start >= line.size()) return {};
  return line.substr(column.start, column.width);
}

double realField(std::string_view line, Column column) {
  std::string_view part = cappedField(line, column);
  if (std::optional<double> plain = plainDecimal(part)) return *plain;
  char text[kMaxField + 1];
  copyField(part, text);
  return std::atof(text);
}

int integerField(std::string_view line, Column column) {
  char text[kMaxField + 1];
  copyField(cappedField(line, column), text);
  return std::atoi(text);
}

std::int32_t serialField(std::string_view line, Column column) {
  std::string_view text = withinLine(field(line, column));
  if (text.size() == 5 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
    return hybrid36(text).value_or(kNoSerial);
  return decimal(trimmed(text)).value_or(kNoSerial);
}

std::string_view trimmedField(std::string_view line, Column column) {
  return trimmed(withinLine(field(line, column)));
}

RecordKind classify(std::string_view line) {
  if (line.starts_with("ATOM  ") || line.starts_with("HETATM")) return RecordKind::Atom;
  if (line.starts_with("CONECT")) return RecordKind::Conect;
  if (line.starts_with("HELIX ")) return RecordKind::Helix;
  if (line.starts_with("SHEET ")) return RecordKind::Sheet;
  if (line == "END" || line.starts_with("END ") || line.starts_with("ENDMDL")) return RecordKind::Stop;
  return RecordKind::Other;
}

}  // namespace molworld
