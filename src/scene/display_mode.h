#pragma once
// The display modes of the command line.
namespace molworld {

enum DisplayMode : int { Spacefill = 1, BallAndStick = 2, Wireframe = 3, Surface = 4, Cartoon = 5 };

// Whether the world of displayMode draws the atoms' bonds (BALLANDSTICK,
// WIREFRAME, and CARTOON between the atoms beside the cartoon); the others
// never read them.
constexpr bool drawsBonds(int displayMode) {
  return displayMode == BallAndStick || displayMode == Wireframe || displayMode == Cartoon;
}

}  // namespace molworld
