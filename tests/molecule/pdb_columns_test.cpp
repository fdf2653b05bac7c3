// Real fields read by the quick path for plain decimals give the very double
// that atof gives, for every text a coordinate field can hold.
#include "molecule/pdb_columns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace molworld {
namespace {

// atof of the field's text, as the reader took it before the quick path.
double atofOf(const std::string& text) { return std::atof(text.c_str()); }

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectAsAtof(const std::string& text) {
  double got = realField(text, Column{0, text.size()});
  double want = atofOf(text.substr(0, text.find('\0')));
  EXPECT_TRUE(sameBits(got, want) || (std::isnan(got) && std::isnan(want)))
      << "\"" << text << "\": " << got << " against atof's " << want;
}

TEST(RealField, EveryKindOfTextReadsAsAtofReadsIt) {
  const std::string cases[] = {
      "  -12.345",
      "   7.000",
      "0.5     ",
      "-0.000  ",
      "   0.001",
      "12345678",
      "-1234567",
      "   .5   ",
      "   5.   ",
      "  -.5   ",
      "        ",
      "   -    ",
      "   .    ",
      "  +1.500",
      "  1.5e3 ",
      "  1e-400",
      " 0x1p3  ",
      "  inf   ",
      "  nan   ",
      "\t 1.25  ",
      "1.2.3   ",
      "1.5-2   ",
      " 1 2    ",
      "--1.0   ",
      "12.5abc ",
      std::string("1.5\0"
                  "99",
                  6),
      "0.10000000000000",
      "9007199254740993",
      "  -0     ",
      "-       ",
  };
  for (const std::string& text : cases) expectAsAtof(text);
}

// Random coordinates as PDB writes them (%8.3f) and with other widths and
// digit counts, including values whose double lies next to a rounding tie.
TEST(RealField, RandomDecimalsReadAsAtofReadsThem) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-9999.999, 9999.999);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    double v = value(random);
    int decimals = static_cast<int>(random() % 8);
    int width = 8 + static_cast<int>(random() % 9);  // fields are read to 16 characters
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
    expectAsAtof(text);
  }
}

TEST(SerialField, DecimalAndHybrid36) {
  struct Case {
    std::string field;  // the text from column 7; the field is columns 7-11
    std::int32_t expected;
  };
  const Case cases[] = {
      {"    1", 1},          {"   42", 42},
      {"42   ", 42},  // left-justified, as some programs write it
      {"99999", 99999},      {"   -3", -3},
      {"A0000", 100000},  // hybrid-36 past 99,999: upper case first
      {"A0001", 100001},     {"A000Z", 100035},
      {"ZZZZZ", 43770015},   {"a0000", 43770016},  // then lower case
      {"zzzzz", 87440031},   {"  12\n", 12},       // cut by the line's end
      {"     ", kNoSerial},  {"", kNoSerial},
      {"*****", kNoSerial},                         // what some programs write past 99,999
      {"A000", kNoSerial},                          // hybrid-36 takes all five characters
      {"A000\n", kNoSerial}, {"Ab000", kNoSerial},  // in one case
      {"A 000", kNoSerial},  {"1 2  ", kNoSerial},
      {"  +5 ", kNoSerial},  {"12abc", kNoSerial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.field + "]");
    std::string line = "ATOM  " + c.field;
    EXPECT_EQ(serialField(line, Column{6, 5}), c.expected);
  }
}

TEST(TrimmedField, BlanksAndTheLineEndAreNotPartOfIt) {
  EXPECT_EQ(trimmedField("ATOM      1  CA  ALA", Column{12, 4}), "CA");
  EXPECT_EQ(trimmedField("ATOM      1 HG12 ALA", Column{12, 4}), "HG12");
  EXPECT_EQ(trimmedField("ATOM      1  C\r\n", Column{12, 4}), "C");
  EXPECT_EQ(trimmedField("ATOM      1  N\n", Column{12, 4}), "N");
  EXPECT_EQ(trimmedField("ATOM      1", Column{12, 4}), "");
}

}  // namespace
}  // namespace molworld
