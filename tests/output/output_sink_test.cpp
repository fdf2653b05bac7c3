/*
 * Checks the output sinks from the caller's side: formatted text is collected in a string and
 * compared with the bytes expected, and a sink that refuses its text shows how a failure reaches
 * finish().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "output/output_sink.h"

namespace molworld {
namespace {

std::string printed(std::string_view format, std::initializer_list<FormatArg> args) {
  StringSink sink;
  sink.print(format, args);
  return sink.text();
}

// The writers' number forms must give printf's bytes exactly.
TEST(OutputSink, NumbersMatchPrintf) {
  const double values[] = {0,      -0.0,     3,        -0.25,     123.4567, 1234567,  0.00001,
                           0.3f,   0.1f,     123.456f, 1e-7,      0.0078125, 2.5e-7,  -1.5e300,
                           1e15,   999999.5, 0.00012345, 5e-324,  1.7976931348623157e308,
                           std::numeric_limits<double>::infinity(), std::nan("")};
  for (double v : values) {
    // The longest value, 1.7976931348623157e308, takes 309 digits, a point and 6 decimals under
    // %f: 316 characters, well within 512.
    char expected[512];
    std::snprintf(expected, sizeof expected, "%f", v);
    EXPECT_EQ(printed("%f", {v}), expected) << "%f of " << v;
    std::snprintf(expected, sizeof expected, "%g", v);
    EXPECT_EQ(printed("%g", {v}), expected) << "%g of " << v;
  }
}

TEST(OutputSink, TemplatesFillInOrder) {
  EXPECT_EQ(printed("\t\t\t%d , %d , -1,\n", {4, 5}), "\t\t\t4 , 5 , -1,\n");
  EXPECT_EQ(printed("url \"%s\" 100%% %c", {"a b", "x"}), "url \"a b\" 100% x");
  // A conversion with no argument left prints a bare percent sign and drops its letter.
  EXPECT_EQ(printed("no args %f", {}), "no args %");
}

TEST(OutputSink, FinishReportsOnce) {
  class FailingSink : public OutputSink {
   protected:
    // Only consume() fails while close() succeeds, so a false finish() can come only from the
    // refused write, and the second call must still remember it.
    bool consume(std::string_view) override { return false; }
    bool close() override { return true; }
  };
  FailingSink sink;
  sink.write("text");
  EXPECT_FALSE(sink.finish());
  EXPECT_FALSE(sink.finish());
  NullSink null;
  null.write("dropped");
  EXPECT_TRUE(null.finish());
}

}  // namespace
}  // namespace molworld
