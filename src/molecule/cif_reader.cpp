// mmCIF through gemmi's CIF grammar (PEGTL). gemmi's own document keeps
// every value of the file as a string; the actions here keep only the
// _atom_site and _struct_conn columns that loading uses, one row at a time,
// so the text streams through a buffer that holds one value at most, and
// the memory taken is that of the first model.
#include "molecule/cif_reader.h"

#include <algorithm>
#include <gemmi/cif.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "molecule/cif_connections.h"
#include "molecule/cif_row.h"

namespace molworld {
namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;
using namespace cif;  // the rows, connections and ranges of the categories read

// What the grammar's actions see and keep.
class CifState {
 public:
  void startBlock(std::string name, bool global) {
    endBlock();
    std::string lower = lowerCase(name);
    if (!blockNames_.insert(lower).second && !global) throw std::runtime_error("duplicate block name");
    ++block_;
    tags_.clear();
    frameNames_.clear();
    inFrame_ = false;
  }

  void startFrame(std::string_view name) {
    if (!frameNames_.insert(lowerCase(name)).second) throw std::runtime_error("duplicate save frame");
    inFrame_ = true;
  }
  void endFrame() { inFrame_ = false; }

  void pairTag(std::string_view tag) {
    std::string lower = newTag(tag);
    pairCategory_ = inFrame_ ? Category::None : categoryOf(lower);
    pairField_ = pairCategory_ == Category::None ? -1 : fieldOf(lower);
    if (pairCategory_ == Category::AtomSite) chooseBlock();
  }

  void pairValue(std::string_view value) {
    if (pairField_ < 0 || !collecting()) return;
    Row& row = pairs_[int(pairCategory_)];
    row.values[pairField_] = value;
    row.given[pairField_] = true;
  }

  void startLoop() {
    loopFields_.clear();
    loopCategory_ = Category::None;
    loopValues_ = 0;
  }

  void loopTag(std::string_view tag) {
    std::string lower = newTag(tag);
    if (loopFields_.empty() && !inFrame_) loopCategory_ = categoryOf(lower);
    bool read = loopCategory_ != Category::None && categoryOf(lower) == loopCategory_;
    loopFields_.push_back(read ? fieldOf(lower) : -1);
    if (loopCategory_ == Category::AtomSite) chooseBlock();
    loopInBlock_[int(loopCategory_)] = true;
  }

  void loopValue(std::string_view value) {
    std::size_t column = loopValues_++ % loopFields_.size();
    if (loopCategory_ == Category::None || !collecting()) return;
    Row& row = loopRow_;
    if (column == 0) {
      row.clear();
      for (int field : loopFields_)
        if (field >= 0) row.given[field] = true;
    }
    if (int field = loopFields_[column]; field >= 0) row.values[field] = value;
    if (column + 1 == loopFields_.size()) finishRow(loopCategory_, row);
  }

  void endLoop() {
    if (loopValues_ % loopFields_.size() != 0) throw std::runtime_error("wrong number of values in a loop");
  }

  // Called once the text is parsed.
  void endBlock() {
    if (block_ < 0) return;
    // Single items of a category read like a loop of one row.
    if (collecting())
      for (int category = 1; category < kCategories; ++category)
        if (!loopInBlock_[category] && pairs_[category].any())
          finishRow(Category(category), pairs_[category]);
    if (block_ == chosenBlock_) chosenEnded_ = true;
    if (!chosenEnded_) {  // not the block that holds the atoms
      connections_.clear();
      helices_.clear();
      strands_.clear();
    }
    for (Row& row : pairs_) row.clear();
    for (bool& inBlock : loopInBlock_) inBlock = false;
  }

  void finish(CifStructure& structure) {
    structure.atoms = std::move(atoms_);
    structure.secondary = std::move(helices_);
    structure.secondary.insert(structure.secondary.end(), strands_.begin(), strands_.end());
    auto found = findPartners(connections_, identities_);
    for (const Connection& c : connections_) {
      std::int32_t own = found[c.first.key], partner = found[c.second.key];
      if (own >= 0 && partner >= 0) structure.bonds.push_back({c.group, own, partner});
    }
  }

 private:
  // The tag, in lower case, checked against the tags of the block so far.
  std::string newTag(std::string_view tag) {
    std::string lower = lowerCase(tag);
    if (!inFrame_ && !tags_.insert(lower).second) throw std::runtime_error("duplicate tag");
    return lower;
  }

  void chooseBlock() {
    if (chosenBlock_ < 0) chosenBlock_ = block_;
  }

  // Values are kept from the block that holds the atoms, or until one does.
  bool collecting() const { return !inFrame_ && !chosenEnded_; }

  void finishRow(Category category, const Row& row) {
    if (category == Category::AtomSite) {
      if (block_ == chosenBlock_) addAtom(row);
    } else if (category == Category::StructConn) {
      addConnection(row);
    } else if (category == Category::StructConf) {
      SecondaryRange helix;
      if (helixOf(row, helix)) helices_.push_back(helix);
    } else if (category == Category::StructSheetRange) {
      strands_.push_back(strandOf(row));
    }
  }

  // Rows of models after the first are passed over.
  void addAtom(const Row& row) {
    ++atomRows_;
    std::string_view model = row.text(kModelNumber);
    if (atoms_.empty()) firstModel_ = model;
    if (model != firstModel_) return;
    atoms_.push_back(atomOf(row, atomRows_));
    identities_.add(row);
  }

  void addConnection(const Row& row) {
    BondKind group;
    if (!groupOf(row.text(kConnType), group)) return;
    if (!row.null(kPartner2Symmetry) && row.text(kPartner2Symmetry) != "1_555") return;
    connections_.push_back({group, partnerOf(row, kPartner1), partnerOf(row, kPartner2)});
  }

  int block_ = -1;
  int chosenBlock_ = -1;
  bool chosenEnded_ = false;
  bool inFrame_ = false;
  std::unordered_set<std::string> blockNames_, tags_, frameNames_;

  Category pairCategory_ = Category::None;
  int pairField_ = -1;
  // Single items and whether a loop was seen, by category.
  Row pairs_[kCategories];
  bool loopInBlock_[kCategories] = {};

  Category loopCategory_ = Category::None;
  std::vector<int> loopFields_;
  std::size_t loopValues_ = 0;
  Row loopRow_;

  std::vector<Atom> atoms_;
  std::size_t atomRows_ = 0;
  Identities identities_;
  std::string firstModel_;
  std::vector<Connection> connections_;
  std::vector<SecondaryRange> helices_, strands_;
};

template <typename Rule>
struct CifAction : pegtl::nothing<Rule> {};

template <>
struct CifAction<rules::datablockname> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    // A bare "data_" is a block of its own too, named as gemmi names it.
    state.startBlock(in.empty() ? "#" : in.string(), false);
  }
};
template <>
struct CifAction<rules::str_global> {
  template <typename Input>
  static void apply(const Input&, CifState& state) {
    state.startBlock("", true);
  }
};
template <>
struct CifAction<rules::framename> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    state.startFrame(in.string_view());
  }
};
template <>
struct CifAction<rules::endframe> {
  template <typename Input>
  static void apply(const Input&, CifState& state) {
    state.endFrame();
  }
};
template <>
struct CifAction<rules::item_tag> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    state.pairTag(in.string_view());
  }
};
template <>
struct CifAction<rules::item_value> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    state.pairValue(in.string_view());
  }
};
template <>
struct CifAction<rules::missing_value> {
  template <typename Input>
  static void apply(const Input& in, CifState&) {
    throw pegtl::parse_error("tag without value", in);
  }
};
template <>
struct CifAction<rules::str_loop> {
  template <typename Input>
  static void apply(const Input&, CifState& state) {
    state.startLoop();
  }
};
template <>
struct CifAction<rules::loop_tag> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    state.loopTag(in.string_view());
  }
};
template <>
struct CifAction<rules::loop_value> {
  template <typename Input>
  static void apply(const Input& in, CifState& state) {
    state.loopValue(in.string_view());
  }
};
template <>
struct CifAction<rules::loop> {
  template <typename Input>
  static void apply(const Input&, CifState& state) {
    state.endLoop();
  }
};

// PEGTL reads from the source through this.
struct SourceReader {
  explicit SourceReader(LineSource& from) : source(from) {}
  std::size_t operator()(char* buffer, std::size_t size) const { return source.read(buffer, size); }
  LineSource& source;
};

// The buffer takes the text in chunks and must hold the longest value (a
// text field, a run of blank and comment lines) whole: 16 MiB is hundreds
// of times what any real file has, and is address space only until a value
// needs it. It is never larger than the whole text can be.
constexpr std::size_t kChunk = 1 << 16;
constexpr std::size_t kLongestValue = std::size_t{16} << 20;
using CifInput = pegtl::buffer_input<SourceReader, pegtl::eol::lf_crlf, std::string, kChunk>;

}  // namespace

bool startsAsCif(std::string_view start) {
  while (!start.empty()) {
    std::size_t end = start.find('\n');
    std::string_view line = start.substr(0, end);
    std::size_t first = line.find_first_not_of(" \t\r");
    if (first != std::string_view::npos && line[first] != '#') return lowerCase(line.substr(0, 5)) == "data_";
    if (end == std::string_view::npos) break;
    start.remove_prefix(end + 1);
  }
  return false;
}

CifResult readCif(LineSource& source, CifStructure& structure) {
  CifState state;
  try {
    CifInput in("input", std::min(kLongestValue, source.sizeBound()), source);
    bool parsed = pegtl::parse<rules::file, CifAction, gemmi::cif::Errors>(in, state);
    if (source.failed()) return CifResult::Unreadable;
    if (!parsed) return CifResult::Malformed;
    state.endBlock();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const CifRefusal& refusal) {
    if (source.failed()) return CifResult::Unreadable;
    structure.refusal = refusal.what();
    return CifResult::Malformed;
  } catch (const std::exception&) {
    return source.failed() ? CifResult::Unreadable : CifResult::Malformed;
  }
  state.finish(structure);
  return CifResult::Read;
}

}  // namespace molworld
