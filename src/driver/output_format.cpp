/*
 * Picks the output format from the end of the file name, and tells which pairing of format and
 * display mode is ruled out.
 */
#include "driver/output_format.h"

#include <algorithm>
#include <cctype>

#include "scene/display_mode.h"

namespace molworld {
namespace {

bool endsWith(const std::string& path, const char* extension) {
  std::string tail(extension);
  // Without this test a path shorter than the extension would make the range below start before
  // path.begin().
  if (path.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), path.end() - static_cast<long>(tail.size()), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

OutputFormat outputFormatOf(const std::string& outputPath) {
  if (endsWith(outputPath, ".glb")) return OutputFormat::Glb;
  if (endsWith(outputPath, ".stl")) return OutputFormat::Stl;
  return OutputFormat::Vrml;
}

bool formatHolds(OutputFormat format, int displayMode) {
  return format != OutputFormat::Stl || displayMode != Wireframe;
}

}  // namespace molworld
