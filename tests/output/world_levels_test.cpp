#include "output/world_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "driver/converter.h"
#include "output/gzip_sink.h"
#include "support/gzip_check.h"
#include "support/real_files.h"
#include "support/surface_folder.h"
#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;
using testing::SurfaceFolder;

// Passes the text on to a sink and keeps a copy: the writers' exact text
// beside the file it became.
class CopyingSink : public OutputSink {
 public:
  explicit CopyingSink(std::unique_ptr<OutputSink> inner) : inner_(std::move(inner)) {}
  std::string text;

 protected:
  bool consume(std::string_view chunk) override {
    text.append(chunk);
    inner_->write(chunk);
    return inner_->good();
  }
  bool close() override { return inner_->finish(); }

 private:
  std::unique_ptr<OutputSink> inner_;
};

// SURFACE worlds grow with the atoms (1.6 MB for 300, 530 MB for 49,000):
// the test takes the structures up to this many atoms, whose worlds are at
// most 10 MB; bench/deflate_levels measures the large ones.
constexpr std::int32_t kSurfaceAtoms = 1500;
// CARTOON worlds grow with the residues (4.5 MB for haemoglobin's 574, 51 MB
// for 2btv's 6,267): up to this many atoms, worlds of at most about 5 MB.
constexpr std::int32_t kCartoonAtoms = 5000;

// The promise every world keeps: one gzip member that unpacks to exactly
// the text the writers produced, no larger than zlib's level 9 in one
// stream. Every real file the tests have in every display mode (and in a
// mode that selects no body), SURFACE and CARTOON for the smaller structures.
TEST(WorldLevels, EveryRealWorldIsNoLargerThanZlibNine) {
  SurfaceFolder folder;
  int worlds = 0;
  for (const fs::path& input : testing::realPdbCollection()) {
    for (int mode = 0; mode <= 5; ++mode) {
      SCOPED_TRACE(input.filename().string() + " mode " + std::to_string(mode));
      std::ostringstream console;
      Converter converter(input.c_str(), console);
      converter.style.enableBackground();
      if (mode == 4 && (!SurfaceFolder::hasSurf() || converter.molecule->atomCount > kSurfaceAtoms)) continue;
      if (mode == 5 && converter.molecule->atomCount > kCartoonAtoms) continue;
      auto world = std::make_unique<CopyingSink>(GzipSink::open("world.gz", "w9", mode));
      CopyingSink& copy = *world;
      converter.convert(std::move(world), mode);
      ASSERT_NE(converter.status, -5);
      const std::string bytes = testing::readFile(folder.path() / "world.gz");
      EXPECT_TRUE(testing::oneGzipMember(bytes) == copy.text);
      EXPECT_LE(bytes.size(), testing::zlibNineSize(copy.text)) << copy.text.size() << " bytes of text";
      ++worlds;
    }
  }
  std::cout << worlds << " worlds checked\n";
}

}  // namespace
}  // namespace molworld
