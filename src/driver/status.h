#pragma once
// The result of a conversion as the user sees it.
#include <string_view>

#include "driver/converter.h"

namespace molworld {

constexpr ConversionStatus kInvalidPdb = -2;
constexpr ConversionStatus kUnknownMode = -3;
constexpr ConversionStatus kInputTrouble = -4;
constexpr ConversionStatus kOutputTrouble = -5;
constexpr ConversionStatus kSurfaceTrouble = -6;
constexpr ConversionStatus kModeNotInFormat = -7;
// CARTOON of a molecule that has nothing it draws (water alone).
constexpr ConversionStatus kNothingToDraw = -8;
constexpr ConversionStatus kNoMemory = -10;

// The one result line of a status; unknown values read as success.
std::string_view resultMessage(ConversionStatus status);

// 0 for a successful conversion, 2 for one that ends in an "ERROR: " message.
int exitCode(ConversionStatus status);

}  // namespace molworld
