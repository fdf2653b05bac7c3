#pragma once
// One conversion: the molecule, its result status and the style that the
// world writers read.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "driver/output_format.h"
#include "molecule/molecule.h"
#include "style/style.h"

namespace molworld {

// Results of a conversion; each has its message (driver/status.h).
using ConversionStatus = std::int32_t;

struct Scene;

class Converter {
 public:
  // Sets the defaults and, given an input path, loads the PDB file, writing
  // its "DEBUG: " lines to console. Without withBonds the bond pass is left
  // out: for a world that draws no bonds (drawsBonds, scene/display_mode.h), whose
  // text it cannot change.
  explicit Converter(const char* inputPath, std::ostream& console, bool withBonds = true);
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Loads atoms and bonds from a PDB or mmCIF file; returns 0, -2 (no atom
  // record, or mmCIF that cannot be parsed), -4 (input not opened, no
  // regular file, or a read error: then no atoms are kept) or -10 (no
  // memory for the atom table, the text it is read from or the bond search:
  // no atoms are kept).
  ConversionStatus loadPdb(const std::string& path);
  // Loads from an already open source; the same results.
  ConversionStatus loadPdb(std::unique_ptr<LineSource> source);

  // Opens the output ("-" is standard output), writes the world in
  // displayMode and completes the file; status -5 when the output cannot be
  // opened, written or closed, when it is a link that the kernel's
  // protected_symlinks rule would not follow (one line on standard error
  // says so), or when it names a file the run still needs: the input, the
  // surface program, or in SURFACE mode one of the scratch files (the output
  // is then not opened at all); -10 when memory runs out on the way. A write
  // mode ("w9") stages the world (output/staged_file.h) and puts it in place
  // only when it is whole and the conversion succeeded: after a failed load,
  // a failed surface, a -5, a -10 or a stop an earlier file stays as it was
  // and no new file appears. The output's name picks the format
  // (outputFormatOf): a VRML world is gzip, GLB and STL are written as they
  // stand; a mode the format cannot hold (WIREFRAME as STL) is -7, and
  // nothing is opened. Returns 0.
  int convert(const std::string& outputPath, int displayMode, const char* openMode);
  // Makes the sink of a world's format on a descriptor it then owns; none
  // when it cannot (the descriptor is then still the caller's).
  using SinkMaker = std::function<std::unique_ptr<OutputSink>(int fd)>;
  // The same as convert above with the sink of any format: staged, and in
  // place only when whole.
  void convert(const std::string& outputPath, int displayMode, const SinkMaker& makeSink);
  // Writes the world into an already open sink, whatever loading gave (a
  // failed load gives the frame alone): for tests and in-memory conversions.
  // The molecule keeps the sink (empty after a -7).
  int convert(std::unique_ptr<OutputSink> sink, int displayMode, OutputFormat format = OutputFormat::Vrml);

  std::ostream& console;
  std::unique_ptr<Molecule> molecule;
  ConversionStatus status = 0;
  // How the world looks; the writers read it, the driver sets it.
  Style style;
  // The size of an angstrom in GLB and STL worlds, in millimetres; 0: each
  // format's own (GlbOptions, StlOptions). VRML worlds are in angstroms.
  double millimetresPerAngstrom = 0;

 private:
  ConversionStatus loadOpenedInput();
  // Drops what was read of an input that failed; returns -4.
  ConversionStatus refuseInput();
  // Empties the table and the bounding box.
  void dropAtoms();
  // Writes the world and completes the output; false when it is not whole.
  bool writeOpenedOutput(int displayMode);
  // The scene of displayMode into the output, SURFACE's run of surf
  // included; false when its format could not hold it (-5).
  bool writeScene(OutputSink& out, int displayMode);
  // The scene in the format of this conversion; false when the format could
  // not hold it.
  bool encodeScene(OutputSink& out, const Scene& scene) const;
  // A CARTOON scene without a polymer says so on the console; one with
  // nothing at all in it fails the conversion (-8). False then.
  bool reportCartoon(const Scene& scene);
  // Keeps the first failure of the conversion.
  void failSurface();
  bool outputOverwritesNeededFile(const std::string& outputPath, int displayMode) const;

  // Whether loading runs the bond pass.
  bool withBonds_ = true;
  OutputFormat format_ = OutputFormat::Vrml;
  // The PDB file this conversion was loaded from; empty when none.
  std::string inputPath_;
};

}  // namespace molworld
