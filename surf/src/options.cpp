/*
 * Turns the command line into an Options record and holds the help text. parseOptions walks the
 * arguments once, setting flags itself and handing each option that takes a value to apply, which
 * converts it through number, checks its range and stores it in the request. Failures travel back
 * as text in Options::error, where an empty string means success, so the caller decides what to
 * print and how to exit.
 */
#include "options.h"

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <thread>

namespace surf {
namespace {

// The cores this process may run on (taskset, a batch scheduler's share),
// not all the cores of the machine.
int usableCores() {
  cpu_set_t set;
  // The call fails when the kernel's CPU mask is larger than cpu_set_t. The fallback may report 0
  // for unknown, hence its own floor of one.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The whole string must convert: "1.5x" leaves end short of the terminator, and text with no
// number leaves end at s. The finite test turns away "inf", "nan" and overflow such as "1e999". v
// is overwritten even on failure.
bool number(const char* s, double& v) {
  char* end = nullptr;
  v = std::strtod(s, &end);
  return end != s && *end == '\0' && std::isfinite(v);
}

// Applies one option with its value; returns the complaint, or "".
std::string apply(std::string_view opt, const char* value, Options& o) {
  double v = 0;
  if (!number(value, v)) return std::string(opt) + " needs a number, got '" + value + "'";
  if (opt == "-W") {
    // Compared before the cast, which would otherwise truncate 1.5 to 1; "1.0" passes.
    if (v != 0 && v != 1 && v != 2) return "-W must be 0, 1 or 2";
    o.request.kind = static_cast<SurfaceKind>(static_cast<int>(v));
  } else if (opt == "-R") {
    if (v < 0 || v > 100) return "-R must be between 0 and 100";
    o.request.probe = v;
  } else if (opt == "-G") {
    if (v < 0.1 || v > 2) return "-G must be between 0.1 and 2";
    o.request.spacing = v;
  } else {
    // Reached for whatever the branches above don't name, so an option newly routed here from
    // parseOptions needs its own branch or it would set the thread count.
    if (v < 1 || v > 1024 || v != std::floor(v)) return "-j must be a whole number from 1 to 1024";
    o.request.threads = static_cast<int>(v);
  }
  return {};
}

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
  Options o;
  o.request.spacing = kDefaultSpacing;
  o.request.threads = usableCores();
  // Stops at the first complaint, so a later one can't replace it. A repeated option overrides the
  // earlier value.
  for (int i = 1; i < argc && o.error.empty(); ++i) {
    std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "-v") {
      o.summary = true;
    } else if (a == "-W" || a == "-R" || a == "-G" || a == "-j") {
      if (i + 1 >= argc)
        o.error = std::string(a) + " needs a value";
      else
        o.error = apply(a, argv[++i], o);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is too short to match and is taken as the input name.
      o.error = "unknown option " + std::string(a);
    } else if (o.input.empty()) {
      o.input = a;
    } else {
      o.error = "more than one input file";
    }
  }
  // Help and version requests need no input file.
  if (o.error.empty() && !o.help && !o.version && o.input.empty()) o.error = "no input file";
  return o;
}

// Defaults and limits are typed out in this text, so a change to apply or kDefaultSpacing must be
// repeated here.
std::string usageText() {
  return R"(usage: surf [-W KIND] [-R PROBE] [-G SPACING] [-j THREADS] [-v] INPUT

Meshes the surface of a set of spheres and writes it to INPUT.tri.

  -W KIND     1 solvent-excluded (molecular) surface (default),
              0 van der Waals surface, 2 solvent-accessible surface
  -R PROBE    probe radius in angstroms (default 1.4; 0..100)
  -G SPACING  grid spacing in angstroms (default 0.75; 0.35 is the fine
              setting; allowed 0.1..2). Mesh area against the exact area on
              three proteins, at 0.75 / 0.35: solvent-excluded -1.6..-1.7% /
              -0.40..-0.44% (5.2 / 24 triangles per square angstrom),
              solvent-accessible -1.6..-2.7% / -0.6..-1.0%, van der Waals
              -4.3..-4.9% / -1.8% (creases kept; the rest is chords)
  -j THREADS  worker threads (default: the cores it may use); the output is the same
              for every thread count
  -v          print a one-line summary on stdout
  -h          print this help and exit
  --version   print "surf VERSION" and exit

Speed, timed beside NanoShaper 1.5 at its grid h 0.5 in one run, one thread
each: at the same spacing (-G 0.5, the same area) 2.0-2.6x as fast, at the
default 3.1-4.5x. The figures and the command that measures them
(bench/surf/surf_figures.py) are in surf/README.md.

INPUT: one sphere a line, "index radius x y z", white-space separated,
numbers in any form strtod accepts. Indices are whole numbers 0..2^31-1
in increasing order; radii are 0..100; coordinates finite, |c| <= 9e14.
Blank lines are skipped.

INPUT.tri: 19 numbers a triangle, one triangle a line: the atom index,
then for each corner x y z nx ny nz (4 decimals). Records are sorted by
atom index; corners run counter-clockwise seen from outside; normals are
unit length and point out of the molecule. Each triangle is tagged with
the atom whose sphere surface is nearest to it. The mesh is closed: every
edge is shared by exactly two triangles. The file is written under a
temporary name and renamed when complete; a run stopped by a signal
removes it.

Exit status: 0 success (an empty INPUT gives an empty INPUT.tri),
1 unreadable or bad input (one line on stderr naming file and line) or
unwritable output, 2 bad command line.
)";
}

}  // namespace surf
