#pragma once
// The records of a surface: each an atom index and three corners with a
// normal at each, read in order from wherever the surface was put.
#include <cstdint>
#include <memory>

namespace molworld {

// The 18 reals of one record: per corner x, y, z, nx, ny, nz.
constexpr int kCornerValues = 6;
constexpr int kRecordReals = 3 * kCornerValues;
using TriangleCorners = float[kRecordReals];

class TriangleRecords {
 public:
  TriangleRecords() = default;
  TriangleRecords(const TriangleRecords&) = delete;
  TriangleRecords& operator=(const TriangleRecords&) = delete;
  virtual ~TriangleRecords() = default;

  // Reads the next atom index; false at the end or when it is not a number.
  virtual bool readIndex(std::int32_t& index) = 0;
  // Where the atom index read last began, for readAgainFrom.
  virtual std::uint64_t recordOffset() const = 0;
  // Reads the 18 reals after an atom index; false when the record is cut
  // short or one of them is not a number (values then undefined).
  virtual bool readCorners(TriangleCorners& values) = 0;
  // True when a reading failed (rather than reaching the end).
  virtual bool failed() const = 0;
  // A second reading of its own from a record offset, this one keeping its
  // place; none when it cannot be had.
  virtual std::unique_ptr<TriangleRecords> readAgainFrom(std::uint64_t offset) const = 0;
};

}  // namespace molworld
