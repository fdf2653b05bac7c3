#include "output/number_format.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

// Both real forms round the exact binary value half to even, as glibc's
// printf does. The common case, a coordinate below 1e4 or so, is done here in
// integer arithmetic: the value m * 2^e is scaled by a power of ten into a
// 128-bit integer with its exact remainder, which is all that rounding needs.
// Values whose scaling would not fit go through std::to_chars, which gives the
// same bytes, only slower.

namespace molworld {
namespace {

__extension__ typedef unsigned __int128 Wide;

// Longest "%f" text of a double is 309 integer digits, a sign, a point and six decimals.
constexpr std::size_t kMaxNumberText = 330;

template <typename... Options>
void appendChars(std::string& out, Options... options) {
  char text[kMaxNumberText];
  auto result = std::to_chars(text, text + sizeof text, options...);
  out.append(text, result.ptr);
}

// A finite double as (-1)^negative * mantissa * 2^exponent, mantissa < 2^53.
struct Binary {
  std::uint64_t mantissa;
  int exponent;
  bool negative;
};

Binary decompose(double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0) return {fraction, -1074, (bits >> 63) != 0};
  return {fraction | (std::uint64_t{1} << 52), biased - 1075, (bits >> 63) != 0};
}

constexpr auto kPowersOfTen = [] {
  std::array<Wide, 39> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

int bitWidth(Wide x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(x));
}

// Where the dropped part of a scaled value lies, against half a unit.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

Rest restOf(Wide remainder, Wide divisor) {
  if (remainder == 0) return Rest::Zero;
  const Wide other = divisor - remainder;
  return remainder < other ? Rest::BelowHalf : remainder == other ? Rest::Half : Rest::AboveHalf;
}

std::uint64_t roundHalfEven(std::uint64_t truncated, Rest rest) {
  return (rest == Rest::AboveHalf || (rest == Rest::Half && (truncated & 1))) ? truncated + 1 : truncated;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes n in decimal so that it ends just before end; returns where it starts.
char* digitsBefore(char* end, std::uint64_t n) {
  while (n >= 100) {
    end -= 2;
    const char* pair = kDigitPairs + 2 * (n % 100);
    end[0] = pair[0];
    end[1] = pair[1];
    n /= 100;
  }
  if (n >= 10) {
    end -= 2;
    end[0] = kDigitPairs[2 * n];
    end[1] = kDigitPairs[2 * n + 1];
  } else {
    *--end = static_cast<char>('0' + n);
  }
  return end;
}

// Below 2^43 a value times 10^6, rounded, fits in 64 bits.
constexpr double kFixedLimit = 0x1p43;
// Below 2^-100 the scaled value is under 2^-27 and rounds to zero.
constexpr int kFixedZeroShift = 100;

// Round(|v| * 10^6) for |v| < kFixedLimit.
std::uint64_t microUnits(const Binary& b) {
  const Wide scaled = Wide{b.mantissa} * 1000000;
  if (b.exponent >= 0) return static_cast<std::uint64_t>(scaled << b.exponent);
  const int shift = -b.exponent;
  if (shift > kFixedZeroShift) return 0;
  const Wide truncated = scaled >> shift;
  const Wide divisor = Wide{1} << shift;
  return roundHalfEven(static_cast<std::uint64_t>(truncated), restOf(scaled & (divisor - 1), divisor));
}

// Six significant digits (100000 to 999999) and the decimal exponent of the
// first, after rounding: |v| rounds to digits * 10^(exponent - 5).
struct SixDigits {
  std::uint64_t digits;
  int exponent;
};

// |v| * 10^(5 - estimate), exactly: the mantissa times 2^lift and 10^up over
// 2^shift (and over 10^-up when up is negative), as a quotient and its rest.
// False when a part would not fit in 128 bits (10^22 takes 74 of them).
bool scaledSix(const Binary& b, int estimate, std::uint64_t& truncated, Rest& rest) {
  const int up = 5 - estimate;  // power of ten to multiply by; negative: divide
  const int width = std::bit_width(b.mantissa);
  const int lift = b.exponent > 0 ? b.exponent : 0;
  const int shift = b.exponent < 0 ? -b.exponent : 0;
  if (up > 22 || up < -38 || width + lift > 127 - (up > 0 ? 74 : 0)) return false;
  const Wide num = (Wide{b.mantissa} << lift) * (up > 0 ? kPowersOfTen[up] : 1);
  if (up >= 0) {
    if (shift > 126) return false;
    const Wide divisor = Wide{1} << shift;
    truncated = static_cast<std::uint64_t>(num >> shift);
    rest = restOf(num & (divisor - 1), divisor);
    return true;
  }
  const Wide tens = kPowersOfTen[-up];
  if (shift > 126 - bitWidth(tens)) return false;
  const Wide divisor = tens << shift;
  truncated = static_cast<std::uint64_t>(num / divisor);
  rest = restOf(num % divisor, divisor);
  return true;
}

bool sixDigits(const Binary& b, SixDigits& out) {
  // 2^top <= |v| < 2^(top + 1), so the decimal exponent is estimate or estimate + 1.
  const int top = b.exponent + std::bit_width(b.mantissa) - 1;
  if (top < -80 || top > 130) return false;
  int estimate = (top * 78913) >> 18;  // floor(top * log10(2)), exact in this range
  std::uint64_t truncated = 0;
  Rest rest = Rest::Zero;
  if (!scaledSix(b, estimate, truncated, rest)) return false;
  if (truncated >= 1000000) {  // seven digits: drop the last into the rest
    const std::uint64_t last = truncated % 10;
    truncated /= 10;
    ++estimate;
    rest = last < 5 ? Rest::BelowHalf : last > 5 || rest != Rest::Zero ? Rest::AboveHalf : Rest::Half;
  }
  out.digits = roundHalfEven(truncated, rest);
  out.exponent = estimate;
  if (out.digits == 1000000) {  // 999999.5 and the like carry into a new digit
    out.digits = 100000;
    ++out.exponent;
  }
  return true;
}

// Writes n as exactly width digits, zero-padded, at p; returns the end.
char* padded(char* p, std::uint32_t n, int width) {
  for (int i = width - 1; i >= 0; --i, n /= 10) p[i] = static_cast<char>('0' + n % 10);
  return p + width;
}

// Writes "." and the width digits of fraction without its trailing zeros;
// nothing when they are all zeros.
char* fractionDigits(char* p, std::uint32_t fraction, int width) {
  while (width > 0 && fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  if (width == 0) return p;
  *p++ = '.';
  return padded(p, fraction, width);
}

constexpr std::uint32_t kSmallPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000};

// The general form of six digits, as "%g" writes it: positional for
// exponents -4 to 5 ("0.000123457", "123457"), else "1.23457e+06"; trailing
// zeros and a trailing point removed. The digits are cut numerically, so each
// character is stored once, straight where it belongs.
void appendSixDigits(std::string& out, bool negative, const SixDigits& six) {
  char text[24];
  char* p = text;
  if (negative) *p++ = '-';
  const auto digits = static_cast<std::uint32_t>(six.digits);
  const int x = six.exponent;
  if (x >= 0 && x < 6) {
    const std::uint32_t unit = kSmallPowersOfTen[5 - x];
    p = padded(p, digits / unit, x + 1);
    p = fractionDigits(p, digits % unit, 5 - x);
  } else if (x < 0 && x >= -4) {
    *p++ = '0';
    *p++ = '.';
    for (int i = -1; i > x; --i) *p++ = '0';
    p = padded(p, digits, 6);
    while (p[-1] == '0') --p;
  } else {
    p = padded(p, digits / 100000, 1);
    p = fractionDigits(p, digits % 100000, 5);
    *p++ = 'e';
    *p++ = x < 0 ? '-' : '+';
    const int magnitude = x < 0 ? -x : x;
    p = padded(p, static_cast<std::uint32_t>(magnitude), magnitude < 100 ? 2 : 3);
  }
  out.append(text, static_cast<std::size_t>(p - text));
}

}  // namespace

void appendFixed(std::string& out, double v) {
  if (!(std::fabs(v) < kFixedLimit)) return appendChars(out, v, std::chars_format::fixed, 6);
  const Binary b = decompose(v);
  const std::uint64_t micro = microUnits(b);
  char text[24];
  char* end = text + sizeof text;
  std::uint64_t fraction = micro % 1000000;
  char* p = end;
  for (int pair = 0; pair < 3; ++pair, fraction /= 100) {
    p -= 2;
    p[0] = kDigitPairs[2 * (fraction % 100)];
    p[1] = kDigitPairs[2 * (fraction % 100) + 1];
  }
  *--p = '.';
  p = digitsBefore(p, micro / 1000000);
  if (b.negative) *--p = '-';  // also for -0 and for values that round to zero
  out.append(p, static_cast<std::size_t>(end - p));
}

void appendGeneral(std::string& out, double v) {
  if (v == 0) {
    out += std::signbit(v) ? "-0" : "0";
    return;
  }
  SixDigits six{};
  if (!std::isfinite(v) || !sixDigits(decompose(v), six)) {
    return appendChars(out, v, std::chars_format::general, 6);
  }
  appendSixDigits(out, std::signbit(v), six);
}

void appendInteger(std::string& out, long long v) { appendChars(out, v); }

}  // namespace molworld
