/*
 * Checks that appendFixed and appendGeneral write the same characters as printf's "%f" and "%g". A
 * table of literal texts fixes the expected forms independently of the C library. The two later
 * tests take snprintf as the reference, first at rounding boundaries and the ends of the double
 * range, then for millions of random values. Failures name the value in hexadecimal, so that it
 * can be reproduced exactly.
 */
#include "output/number_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace molworld {
namespace {

// printf's text of v; fixed: "%f", else "%g".
void printed(char (&text)[512], bool fixed, double v) {
  // The longest text is "%f" of -DBL_MAX: a sign, 309 digits, the point and six decimals, 317
  // characters in all. The parameter is a reference to an array, so sizeof gives 512 and not the
  // size of a pointer.
  if (fixed) {
    std::snprintf(text, sizeof text, "%f", v);
  } else {
    std::snprintf(text, sizeof text, "%g", v);
  }
}

std::string printfText(bool fixed, double v) {
  char text[512];
  printed(text, fixed, v);
  return text;
}

std::string fixedText(double v) {
  std::string text;
  appendFixed(text, v);
  return text;
}

std::string generalText(double v) {
  std::string text;
  appendGeneral(text, v);
  return text;
}

std::string hex(double v) {
  char text[64];
  // "%a" shows the exact binary value, where a short decimal text could look the same for
  // neighbouring doubles.
  std::snprintf(text, sizeof text, "%a", v);
  return text;
}

// The quirks of the two forms, spelt out so that they hold whatever the C library.
TEST(NumberFormat, WritesPrintfForms) {
  struct Row {
    const char* name;
    double value;
    const char* fixed;
    const char* general;
  };
  // Rounding works on the exact binary value. 0.0078125 is exactly 2^-7, a true tie, and goes to
  // the even digit: 0.007812. The double nearest 9.9999995 lies just below the tie and gives
  // 9.999999. The general form chooses its style by the exponent after rounding to six digits:
  // 999999.5 becomes 1.00000e+06 and takes the exponent form, while 0.000099999995 rounds up to
  // 1.00000e-04 and stays positional as 0.0001.
  const std::vector<Row> rows = {
      {"zero", 0.0, "0.000000", "0"},
      {"negative zero", -0.0, "-0.000000", "-0"},
      {"negative rounding to zero", -1e-7, "-0.000000", "-1e-07"},
      {"tie at the seventh decimal goes to even", 0.0078125, "0.007812", "0.0078125"},
      {"tie rounds up to even", 0.0234375, "0.023438", "0.0234375"},
      {"six digits carry into a new one", 999999.5, "999999.500000", "1e+06"},
      {"carry in the fraction", 9.9999995, "9.999999", "10"},
      {"smallest positional", 0.0001, "0.000100", "0.0001"},
      {"largest exponent form below", 0.000099999995, "0.000100", "0.0001"},
      {"below 1e-4", 0.00001, "0.000010", "1e-05"},
      {"million", 1e6, "1000000.000000", "1e+06"},
      {"trailing point removed", 3.0, "3.000000", "3"},
      {"float widened", static_cast<double>(0.3f), "0.300000", "0.3"},
      {"negative", -123.4567, "-123.456700", "-123.457"},
      {"seven digits", 1234567.0, "1234567.000000", "1.23457e+06"},
      {"three-digit exponent", 1e-300, "0.000000", "1e-300"},
      {"infinity", std::numeric_limits<double>::infinity(), "inf", "inf"},
      {"negative infinity", -std::numeric_limits<double>::infinity(), "-inf", "-inf"},
      {"nan", std::numeric_limits<double>::quiet_NaN(), "nan", "nan"},
      {"negative nan", std::copysign(std::numeric_limits<double>::quiet_NaN(), -1.0), "-nan", "-nan"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(fixedText(row.value), row.fixed);
    EXPECT_EQ(generalText(row.value), row.general);
  }
}

// Values at and next to the rounding boundaries of both forms, and the ends
// of the double range, each against the C library's own text.
TEST(NumberFormat, EdgeCasesMatchPrintf) {
  struct Row {
    const char* name;
    double value;
  };
  std::vector<Row> rows = {
      {"tie 2.5e-7", 2.5e-7},
      {"tie 0.0078125", 0.0078125},
      {"tie 999999.5", 999999.5},
      {"9.9999995", 9.9999995},
      {"0.0001", 0.0001},
      {"0.000099999995", 0.000099999995},
      {"0.0000999995", 0.0000999995},
      {"99999.95", 99999.95},
      {"999999.4999", 999999.4999},
      {"999999", 999999.0},
      {"1e6", 1e6},
      {"1e15", 1e15},
      {"2^43", 0x1p43},
      {"2^53 + 2", 0x1p53 + 2},
      {"1e22", 1e22},
      {"1e23", 1e23},
      {"2^-27", 0x1p-27},
      {"1e-17", 1e-17},
      {"1.5e-17", 1.5e-17},
      {"1e-18", 1e-18},
      {"FLT_MAX", FLT_MAX},
      {"FLT_MIN", FLT_MIN},
      {"FLT_TRUE_MIN", static_cast<double>(std::numeric_limits<float>::denorm_min())},
      {"DBL_MAX", DBL_MAX},
      {"DBL_MIN", DBL_MIN},
      {"smallest denormal", std::numeric_limits<double>::denorm_min()},
      {"largest denormal", std::nextafter(DBL_MIN, 0.0)},
  };
  // The steps run from 2^-30 to 2^124, 23 powers in all.
  for (int power = -30; power <= 130; power += 7) rows.push_back({"power of two", std::ldexp(1.0, power)});
  for (double boundary : {5e-7, 0.5, 1e-4, 1e-5, 1e5, 1e6, 1e7, 0.0078125, 999999.5, 9.9999995}) {
    // nextafter moves by one representable double towards its second argument, so these two rows
    // are the closest values on either side of the boundary.
    rows.push_back({"just below a boundary", std::nextafter(boundary, 0.0)});
    rows.push_back({"just above a boundary", std::nextafter(boundary, 1e300)});
  }
  for (const Row& row : rows) {
    for (double v : {row.value, -row.value}) {
      SCOPED_TRACE(std::string(row.name) + " " + hex(v));
      EXPECT_EQ(fixedText(v), printfText(true, v));
      EXPECT_EQ(generalText(v), printfText(false, v));
    }
  }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long kRandomPerThousand = 100;  // the instrumented build is many times slower
#else
constexpr long kRandomPerThousand = 1000;
#endif

// Random values of the kinds the worlds hold and of every other kind,
// against the C library's text; the first few mismatches of each kind are named.
TEST(NumberFormat, RandomValuesMatchPrintf) {
  // The fixed seed makes a run repeatable. All sources draw from this one generator, so a source
  // that stops early at its mismatch limit shifts the values of those after it.
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<float> coordinate(-1e4f, 1e4f);
  std::uniform_real_distribution<double> decades(-20.0, 40.0);
  // A mantissa below 2^24 divided by a power of two has a finite decimal expansion, so exact ties
  // do occur: 3 / 2^7 is 0.0234375, halfway between two six-decimal texts. Uniformly drawn doubles
  // would hardly ever hit one.
  std::uniform_int_distribution<std::uint64_t> shortMantissa(0, (1u << 24) - 1);
  std::uniform_int_distribution<int> shortExponent(-40, 0);
  struct Source {
    const char* name;
    long thousands;
    std::function<double()> next;
  };
  const std::vector<Source> sources = {
      {"float bits", 2000, [&] { return double(std::bit_cast<float>(static_cast<std::uint32_t>(random()))); }},
      {"float coordinates", 2000, [&] { return double(coordinate(random)); }},
      {"short binary fractions (decimal ties)", 1000,
       [&] { return std::ldexp(double(shortMantissa(random)), shortExponent(random)); }},
      {"doubles from 1e-20 to 1e40", 1000, [&] { return std::pow(10.0, decades(random)); }},
      {"double bits", 250, [&] { return std::bit_cast<double>(random()); }},
  };
  std::string ours;
  char theirs[512];
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    int mismatches = 0;
    // A source of 2000 thousands gives 2,000,000 values, or 200,000 in the instrumented build.
    const long count = source.thousands * kRandomPerThousand;
    // The limit is tested once per value and a value can fail in both forms, so a source may
    // report up to six failures.
    for (long i = 0; i < count && mismatches < 5; ++i) {
      const double v = source.next();
      for (bool fixed : {true, false}) {
        // The functions append, so without this the text of the previous form would stay in front.
        // Reusing one string also saves building a new one for each of the millions of values.
        ours.clear();
        (fixed ? appendFixed : appendGeneral)(ours, v);
        printed(theirs, fixed, v);
        if (ours != theirs) {
          ++mismatches;
          ADD_FAILURE() << (fixed ? "%f" : "%g") << " of " << hex(v) << ": " << ours << " instead of "
                        << theirs;
        }
      }
    }
  }
}

}  // namespace
}  // namespace molworld
