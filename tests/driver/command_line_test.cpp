/*
 * Feeds word lists through parseCommandLine and checks how they split into plain arguments, a
 * scale, a colour scheme, a look and an error text. The parser reports bad input in the error
 * field, which stays empty on success, so the tests of accepted input check that field too. Each
 * table row is parsed afresh through one helper, and no state passes between rows.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace molworld {
namespace {

CommandLine parse(std::vector<const char*> words) {
  // The program name takes the place of argv[0]. No null pointer ends the array, so the parser has
  // to stop at the count it is given.
  words.insert(words.begin(), "molworld");
  return parseCommandLine(static_cast<int>(words.size()), words.data());
}

using Words = std::vector<std::string>;

TEST(CommandLine, OptionsAnywhereAndWordsThatAreNoOptionsKept) {
  struct Case {
    const char* name;
    std::vector<const char*> words;
    Words arguments;
    double scale;
  };
  // A scale of 0 means that none was given. After "--" even "--scale" is a plain argument: that
  // row keeps three words, drops the "--" itself and leaves the scale at 0.
  const std::vector<Case> cases = {
      {"no option", {"a.pdb", "w.glb", "1"}, {"a.pdb", "w.glb", "1"}, 0},
      {"before", {"--scale", "2", "a.pdb", "w.glb", "1"}, {"a.pdb", "w.glb", "1"}, 2},
      {"between, joined", {"a.pdb", "--scale=0.5", "w.glb", "1"}, {"a.pdb", "w.glb", "1"}, 0.5},
      {"after", {"a.pdb", "w.glb", "1", "--scale", "1e1"}, {"a.pdb", "w.glb", "1"}, 10},
      {"the last one counts", {"--scale", "2", "a", "b", "c", "--scale", "3"}, {"a", "b", "c"}, 3},
      {"a negative display mode", {"a.pdb", "w.wrl.gz", "-1"}, {"a.pdb", "w.wrl.gz", "-1"}, 0},
      {"words like options", {"--help", "w.wrl.gz", "-h", "-x1", "--other=1"}, {"--help", "w.wrl.gz", "-h", "-x1", "--other=1"}, 0},
      {"after --", {"a.pdb", "--", "--scale", "2"}, {"a.pdb", "--scale", "2"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line = parse(c.words);
    EXPECT_EQ(line.arguments, c.arguments);
    EXPECT_EQ(line.millimetresPerAngstrom, c.scale);
    EXPECT_EQ(line.error, "");
  }
}

TEST(CommandLine, ABadScaleIsAnError) {
  // The first list spells out its type so that the type of the whole braced sequence can be
  // deduced from it.
  for (std::vector<const char*> words : {std::vector<const char*>{"a", "b", "c", "--scale", "x"},
                                         {"--scale=-1", "a", "b", "c"}, {"--scale", "inf", "a", "b", "c"},
                                         {"--scale", "2mm", "a", "b", "c"}, {"a", "b", "c", "--scale"}}) {
    CommandLine line = parse(words);
    EXPECT_NE(line.error.find("--scale"), std::string::npos) << words.back();
  }
}

TEST(CommandLine, ColourSchemesAndLooks) {
  struct Case {
    const char* name;
    std::vector<const char*> words;
    // Empty when no scheme was asked for, unlike the look, which falls back to Classic.
    std::optional<ColourScheme> scheme;
    Look look;
  };
  const std::vector<Case> cases = {
      {"neither", {"a", "b", "c"}, std::nullopt, Look::Classic},
      {"a scheme", {"--color", "chain", "a", "b", "c"}, ColourScheme::Chain, Look::Classic},
      {"spelt colour, any case", {"a", "b", "c", "--colour=Rainbow"}, ColourScheme::Rainbow, Look::Classic},
      {"the look", {"a", "--look", "standard", "b", "c"}, std::nullopt, Look::Standard},
      {"both, the last scheme counts", {"--color=ss", "--look=classic", "a", "b", "c", "--color", "bfactor"},
       ColourScheme::BFactor, Look::Classic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandLine line = parse(c.words);
    EXPECT_EQ(line.arguments, (Words{"a", "b", "c"}));
    EXPECT_EQ(line.colourScheme, c.scheme);
    EXPECT_EQ(line.look, c.look);
    // An empty error also shows that "ss" is accepted as a scheme, even though a later --color
    // replaces it.
    EXPECT_EQ(line.error, "");
  }
}

TEST(CommandLine, AnUnknownSchemeOrLookIsAnError) {
  struct Case {
    std::vector<const char*> words;
    const char* error;
  };
  // Messages are compared whole, so a change of wording has to be made here too. With two bad
  // options the earlier word is reported: --look=x, not --color=y.
  for (const Case& c :
       {Case{{"a", "b", "c", "--color", "pink"},
             "ERROR: --color takes element, chain, secondary, bfactor or rainbow, not \"pink\"."},
        {{"a", "b", "c", "--color"}, "ERROR: --color needs a scheme: element, chain, secondary, bfactor or rainbow."},
        {{"--look=modern", "a", "b", "c"}, "ERROR: --look takes classic or standard, not \"modern\"."},
        {{"a", "b", "c", "--look"}, "ERROR: --look needs classic or standard."},
        {{"--look=x", "--color=y", "a", "b", "c"}, "ERROR: --look takes classic or standard, not \"x\"."}}) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(parse(c.words).error, c.error);
  }
}

}  // namespace
}  // namespace molworld
