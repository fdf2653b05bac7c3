#pragma once
// The triangle file read whole, its numbers parsed on every core: the same
// records, and the same end of the reading, as TriangleReader gives one by
// one, for the formats that hold the whole surface anyway.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "scene/triangle_records.h"

namespace molworld {

class ParsedTriangles : public TriangleRecords {
 public:
  // Maps the file and parses it in parts (on that many threads), each part
  // from the first token that starts in it. None when the file is no
  // regular file or cannot be mapped: then it can only be streamed. A token
  // of a block's size (kTriangleBlockSize) or more is no number, as it is
  // for the streaming reader.
  static std::unique_ptr<ParsedTriangles> parse(const std::filesystem::path& path, unsigned parts);

  bool readIndex(std::int32_t& index) override;
  // The number of the record whose index was read last.
  std::uint64_t recordOffset() const override { return current_; }
  bool readCorners(TriangleCorners& values) override;
  bool failed() const override { return false; }
  std::unique_ptr<TriangleRecords> readAgainFrom(std::uint64_t offset) const override;

  // Every record whose 19 numbers were read; one more holds an index
  // alone when the reading ended inside its record.
  std::size_t completeRecords() const { return complete_; }

 private:
  struct Record {
    std::int32_t index;
    TriangleCorners corners;
  };
  struct Records {
    std::unique_ptr<Record[]> list;
    std::size_t count = 0;     // records read, the last maybe of its index alone
    std::size_t complete = 0;  // records with all their numbers
    bool tailIndex = false;    // the record after them has its index only
  };
  static bool parseToken(std::string_view token, std::size_t g, Record* list);
  explicit ParsedTriangles(std::shared_ptr<const Records> records, std::size_t next = 0)
      : records_(std::move(records)), complete_(records_->complete), next_(next) {}

  std::shared_ptr<const Records> records_;
  std::size_t complete_;
  std::size_t next_ = 0;
  std::size_t current_ = 0;
};

}  // namespace molworld
