/*
 * Runs parseDisplayMode over a table of words, each paired with the mode it must give or with
 * nullopt where it must be refused.
 */
#include "driver/display_mode.h"

#include <gtest/gtest.h>

#include "vrml/world.h"

namespace molworld {
namespace {

TEST(DisplayMode, NumbersAsAtoiReadsThemAndNamesInAnyCase) {
  struct Case {
    const char* word;
    std::optional<int> mode;
  };
  // Text may follow a number but not a name: "2x" gives mode 2, "SPACEFILL " is refused.
  // 4294967298 is 2^32 + 2, so cut to 32 bits it would pass as 2.
  const Case cases[] = {
      {"1", Spacefill},
      {"2x", BallAndStick},
      {" 3", Wireframe},
      {"+4", Surface},
      {"04", Surface},
      {"spacefill", Spacefill},
      {"BallAndStick", BallAndStick},
      {"WIREFRAME", Wireframe},
      {"surface", Surface},
      {"5", Cartoon},
      {"Cartoon", Cartoon},
      // Refused: the frame-only numbers, words that are no mode, and
      // numbers that atoi would wrap round into 1-5.
      {"0", std::nullopt},
      {"6", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"x", std::nullopt},
      {"SPACEFILL ", std::nullopt},
      {"spacefil", std::nullopt},
      {"surfaces", std::nullopt},
      {"4294967298", std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make the empty word and outer spaces visible in a failure message.
    SCOPED_TRACE(std::string("\"") + c.word + "\"");
    EXPECT_EQ(parseDisplayMode(c.word), c.mode);
  }
}

}  // namespace
}  // namespace molworld
