#pragma once
// The VRML 2.0 document: header, Viewpoint, Background, then the body of
// the display mode.
namespace molworld {

class Converter;

enum DisplayMode : int { Spacefill = 1, BallAndStick = 2, Wireframe = 3, Surface = 4 };

// Whether the world of displayMode draws the atoms' bonds (BALLANDSTICK and
// WIREFRAME); the others never read them.
constexpr bool drawsBonds(int displayMode) { return displayMode == BallAndStick || displayMode == Wireframe; }

// Writes the whole document into the molecule's output; a mode outside 1-4
// gives the frame alone. Always returns 0; never reports.
int writeWorld(Converter& converter, int displayMode);

}  // namespace molworld
