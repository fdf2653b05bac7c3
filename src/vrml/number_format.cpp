#include "vrml/number_format.h"

#include <charconv>

namespace molworld {
namespace {

// Longest "%f" text of a double is 309 integer digits, a sign, a point and six decimals.
constexpr std::size_t kMaxNumberText = 330;

template <typename... Options>
void appendChars(std::string& out, Options... options) {
  char text[kMaxNumberText];
  auto result = std::to_chars(text, text + sizeof text, options...);
  out.append(text, result.ptr);
}

}  // namespace

void appendFixed(std::string& out, double v) { appendChars(out, v, std::chars_format::fixed, 6); }

void appendGeneral(std::string& out, double v) { appendChars(out, v, std::chars_format::general, 6); }

void appendInteger(std::string& out, long long v) { appendChars(out, v); }

}  // namespace molworld
