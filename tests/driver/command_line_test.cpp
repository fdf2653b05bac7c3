#include "driver/command_line.h"

#include <gtest/gtest.h>

namespace molworld {
namespace {

CommandLine parse(std::vector<const char*> words) {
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
  for (std::vector<const char*> words : {std::vector<const char*>{"a", "b", "c", "--scale", "x"},
                                         {"--scale=-1", "a", "b", "c"}, {"--scale", "inf", "a", "b", "c"},
                                         {"--scale", "2mm", "a", "b", "c"}, {"a", "b", "c", "--scale"}}) {
    CommandLine line = parse(words);
    EXPECT_NE(line.error.find("--scale"), std::string::npos) << words.back();
  }
}

}  // namespace
}  // namespace molworld
