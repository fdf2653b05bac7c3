#pragma once
// The triangle file tmp4surf.tri that surf leaves: records of 19 numbers
// (atom index, then x y z nx ny nz for each of three corners) separated by
// white space of any kind, with no header, count or terminator.
//
// The file is read in large blocks, so memory stays bounded whatever its
// size. A token is a run of non-blank characters and must be a number as a
// whole: "12abc" or "1.5" where an atom index is due are not numbers (the
// reading ends there), as are tokens longer than a block. Atom indices take
// an optional sign, as scanf's %d does; reals take what its %g takes
// (fixed, exponent, hexadecimal, inf, nan, optional sign) and are rounded
// once to single precision, as strtof rounds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "scene/triangle_records.h"

namespace molworld {

constexpr const char* kTriangleFileName = "tmp4surf.tri";
constexpr std::size_t kTriangleBlockSize = 1 << 20;

class TriangleReader : public TriangleRecords {
 public:
  // A reader at the start of the file; none when it cannot be opened or is
  // a symbolic link. A
  // smaller block (tests) moves the block edges into small files.
  static std::unique_ptr<TriangleReader> open(const std::filesystem::path& path,
                                              std::size_t blockSize = kTriangleBlockSize);
  ~TriangleReader() override;

  // Moves to a byte offset that an earlier reading gave by recordOffset();
  // false on an error.
  bool seek(std::uint64_t offset);
  // Reads the next atom index; false at the end of the file or when the
  // next token is not a 32-bit integer.
  bool readIndex(std::int32_t& index) override;
  // The byte offset where the atom index read last began.
  std::uint64_t recordOffset() const override { return recordOffset_; }
  // Reads the 18 reals after an atom index; false when the record is cut
  // short or one of them is not a number (values then undefined).
  bool readCorners(TriangleCorners& values) override;
  // True when a read of the file failed (rather than reaching its end).
  bool failed() const override { return failed_; }
  // The file opened again by its path, at offset; none when that fails.
  std::unique_ptr<TriangleRecords> readAgainFrom(std::uint64_t offset) const override;

 private:
  TriangleReader(int fd, std::filesystem::path path, std::size_t blockSize);
  bool nextToken(std::string_view& token);
  bool refill();

  int fd_;
  std::filesystem::path path_;
  std::vector<char> block_;
  std::size_t begin_ = 0, end_ = 0;  // unread bytes of block_
  std::uint64_t blockOffset_ = 0;    // file offset of block_[0]
  std::uint64_t tokenOffset_ = 0;    // where the token read last began
  std::uint64_t recordOffset_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
};

// scanf-%d-like parse of a whole token; false when it is not an int32.
bool parseTriangleIndex(std::string_view token, std::int32_t& value);
// scanf-%g-into-float-like parse of a whole token; false when it is not a number.
bool parseTriangleReal(std::string_view token, float& value);

}  // namespace molworld
