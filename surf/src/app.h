#pragma once

namespace surf {

// Runs the surf command line; returns the exit status, never throws.
int runSurf(int argc, const char* const* argv);

}  // namespace surf
