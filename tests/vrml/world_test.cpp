#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"
#include "vrml/world.h"

namespace molworld {
namespace {

std::string frame(Converter& converter, int mode) {
  auto sink = std::make_unique<StringSink>();
  StringSink* text = sink.get();
  converter.molecule->openOutput(std::move(sink));
  writeWorld(converter, mode);
  return text->text();
}

TEST(World, ViewpointFramesTheBox) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  Molecule& m = *converter.molecule;
  m.minX = -10, m.maxX = 20, m.minY = 0, m.maxY = 4, m.maxZ = 8;
  EXPECT_EQ(frame(converter, 0),
            "#VRML V2.0 utf8\nViewpoint {\n\tposition 5.000000 2.000000 20.000000\n"
            "\tdescription \"VRML representation of a PDB file.\"\n}\n");
}

TEST(World, BackgroundOnlyWhenEnabledIsOne) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  const std::string full = testing::frameText(0, 0, 0);
  for (int mode : {0, 5, -1}) {
    converter.backgroundEnabled = 1;
    EXPECT_EQ(frame(converter, mode), full);
    for (int value : {0, 2}) {
      converter.backgroundEnabled = value;
      EXPECT_EQ(frame(converter, mode), full.substr(0, full.find("Background {")));
    }
  }
}

TEST(World, BackgroundUrlsComeFirstInTheirOrder) {
  testing::TempDir dir;
  testing::writeFile(dir / "top.png", "");
  testing::writeFile(dir / "left.png", "");
  std::string top = (dir / "top.png").string(), left = (dir / "left.png").string();
  std::ostringstream console;
  Converter converter(nullptr, console);
  converter.enableBackground();
  converter.setLeftUrl(left.c_str());
  converter.setTopUrl(top.c_str());
  converter.setFrontUrl("missing.png");
  std::string world = frame(converter, 0);
  EXPECT_NE(world.find("Background {\n\ttopUrl \"" + top + "\"\tleftUrl \"" + left + "\"\tskyColor [ "),
            std::string::npos);
  EXPECT_EQ(converter.frontUrl, nullptr);
}

TEST(Converter, DefaultsAndTextureProbing) {
  testing::TempDir dir;
  std::string oxygen = (dir / "oxygen.png").string();
  testing::writeFile(oxygen, "");
  std::ostringstream console;
  Converter converter(nullptr, console);
  EXPECT_EQ(converter.status, 0);
  EXPECT_EQ(converter.molecule->atomCount, 0);
  EXPECT_EQ(console.str(), "");
  EXPECT_EQ(converter.setOxygenTexture(oxygen.c_str()), oxygen.c_str());  // the very text, not a copy
  EXPECT_EQ(converter.setCarbonTexture((dir / "carbon.png").c_str()), nullptr);
  // A later probe of a missing file clears the field.
  converter.setOxygenTexture((dir / "gone.png").c_str());
  EXPECT_EQ(converter.oxygenTexture, nullptr);
}

}  // namespace
}  // namespace molworld
