#pragma once
// The display modes of the command line.
namespace molworld {

enum DisplayMode : int { Spacefill = 1, BallAndStick = 2, Wireframe = 3, Surface = 4 };

// Whether the world of displayMode draws the atoms' bonds (BALLANDSTICK and
// WIREFRAME); the others never read them.
constexpr bool drawsBonds(int displayMode) { return displayMode == BallAndStick || displayMode == Wireframe; }

}  // namespace molworld
