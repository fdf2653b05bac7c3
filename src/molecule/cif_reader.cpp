// mmCIF through gemmi's CIF grammar (PEGTL). gemmi's own document keeps
// every value of the file as a string; the actions here keep only the
// _atom_site and _struct_conn columns that loading uses, one row at a time,
// so the text streams through a buffer that holds one value at most, and
// the memory taken is that of the first model.
#include "molecule/cif_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <gemmi/cif.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "molecule/element.h"

namespace molworld {
namespace {

namespace pegtl = tao::pegtl;
namespace rules = gemmi::cif::rules;

// The columns read. A partner of a _struct_conn row takes six of them.
enum Field : int {
  kTypeSymbol,
  kLabelAtomId,
  kAuthAtomId,
  kLabelAltId,
  kLabelCompId,
  kAuthCompId,
  kLabelAsymId,
  kLabelSeqId,
  kAuthSeqId,
  kInsCode,
  kCartnX,
  kCartnY,
  kCartnZ,
  kModelNumber,
  kAtomFields,
  kConnType = 0,
  kPartner1 = 1,  // then asym, seq, atom, alt, auth seq, insertion code
  kPartner2 = 7,
  kPartner2Symmetry = 13,
  kConnFields = 14,
};
constexpr int kMostFields = kAtomFields > kConnFields ? kAtomFields : kConnFields;
// The columns of a partner, from its first.
constexpr int kAsym = 0, kSeq = 1, kAtomName = 2, kAlt = 3, kAuthSeq = 4, kIns = 5;

enum class Category { None, AtomSite, StructConn };

struct TagField {
  std::string_view tag;  // lower case
  Category category;
  int field;
};

constexpr TagField kTagFields[] = {
    {"_atom_site.type_symbol", Category::AtomSite, kTypeSymbol},
    {"_atom_site.label_atom_id", Category::AtomSite, kLabelAtomId},
    {"_atom_site.auth_atom_id", Category::AtomSite, kAuthAtomId},
    {"_atom_site.label_alt_id", Category::AtomSite, kLabelAltId},
    {"_atom_site.label_comp_id", Category::AtomSite, kLabelCompId},
    {"_atom_site.auth_comp_id", Category::AtomSite, kAuthCompId},
    {"_atom_site.label_asym_id", Category::AtomSite, kLabelAsymId},
    {"_atom_site.label_seq_id", Category::AtomSite, kLabelSeqId},
    {"_atom_site.auth_seq_id", Category::AtomSite, kAuthSeqId},
    {"_atom_site.pdbx_pdb_ins_code", Category::AtomSite, kInsCode},
    {"_atom_site.cartn_x", Category::AtomSite, kCartnX},
    {"_atom_site.cartn_y", Category::AtomSite, kCartnY},
    {"_atom_site.cartn_z", Category::AtomSite, kCartnZ},
    {"_atom_site.pdbx_pdb_model_num", Category::AtomSite, kModelNumber},
    {"_struct_conn.conn_type_id", Category::StructConn, kConnType},
    {"_struct_conn.ptnr1_label_asym_id", Category::StructConn, kPartner1 + kAsym},
    {"_struct_conn.ptnr1_label_seq_id", Category::StructConn, kPartner1 + kSeq},
    {"_struct_conn.ptnr1_label_atom_id", Category::StructConn, kPartner1 + kAtomName},
    {"_struct_conn.pdbx_ptnr1_label_alt_id", Category::StructConn, kPartner1 + kAlt},
    {"_struct_conn.ptnr1_auth_seq_id", Category::StructConn, kPartner1 + kAuthSeq},
    {"_struct_conn.pdbx_ptnr1_pdb_ins_code", Category::StructConn, kPartner1 + kIns},
    {"_struct_conn.ptnr2_label_asym_id", Category::StructConn, kPartner2 + kAsym},
    {"_struct_conn.ptnr2_label_seq_id", Category::StructConn, kPartner2 + kSeq},
    {"_struct_conn.ptnr2_label_atom_id", Category::StructConn, kPartner2 + kAtomName},
    {"_struct_conn.pdbx_ptnr2_label_alt_id", Category::StructConn, kPartner2 + kAlt},
    {"_struct_conn.ptnr2_auth_seq_id", Category::StructConn, kPartner2 + kAuthSeq},
    {"_struct_conn.pdbx_ptnr2_pdb_ins_code", Category::StructConn, kPartner2 + kIns},
    {"_struct_conn.ptnr2_symmetry", Category::StructConn, kPartner2Symmetry},
};

constexpr std::string_view kAtomSitePrefix = "_atom_site.";
constexpr std::string_view kStructConnPrefix = "_struct_conn.";

// This file is compiled as C++17 (see CMakeLists.txt): no starts_with.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

Category categoryOf(std::string_view lowerTag) {
  if (startsWith(lowerTag, kAtomSitePrefix)) return Category::AtomSite;
  if (startsWith(lowerTag, kStructConnPrefix)) return Category::StructConn;
  return Category::None;
}

// The column of a tag in its category; -1 for a column not read.
int fieldOf(std::string_view lowerTag) {
  for (const TagField& t : kTagFields)
    if (t.tag == lowerTag) return t.field;
  return -1;
}

// A value as the grammar matched it: '?' and '.' stand for no value; quotes
// and text-field delimiters are not part of it (as gemmi's as_string reads).
bool isNull(std::string_view raw) { return raw == "?" || raw == "."; }

std::string_view unquoted(std::string_view raw) {
  if (raw.empty() || isNull(raw)) return {};
  if (raw.front() == '"' || raw.front() == '\'') return raw.substr(1, raw.size() - 2);
  if (raw.front() == ';' && raw.size() > 2 && raw[raw.size() - 2] == '\n') {
    bool crlf = raw[raw.size() - 3] == '\r';
    return raw.substr(1, raw.size() - (crlf ? 4 : 3));
  }
  return raw;
}

// The values of one row in the columns read.
struct Row {
  std::array<std::string, kMostFields> values;
  std::array<bool, kMostFields> given{};

  bool null(int field) const { return !given[field] || isNull(values[field]); }
  std::string_view text(int field) const {
    return given[field] ? unquoted(values[field]) : std::string_view();
  }
  // The first of two columns that holds a value.
  std::string_view textOr(int field, int fallback) const { return text(null(field) ? fallback : field); }
  bool any() const {
    for (bool g : given)
      if (g) return true;
    return false;
  }
  void clear() { given.fill(false); }
};

// A number as its text gives it in single precision; the leading number of
// a malformed text, 0 for none. A value that is no finite single-precision
// number reads as 0, as in PDB records.
float coordinate(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

// An integer as atoi reads it; 0 for none and for one out of range.
int integer(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Columns 13-14 of the PDB record of this atom: a name shorter than four
// characters of a one-letter element starts in column 14, any other in
// column 13 (a missing type symbol counts as two letters).
void alignName(std::string_view name, std::string_view typeSymbol, char (&columns)[2]) {
  bool fromColumn14 = typeSymbol.size() == 1 && name.size() < 4;
  std::string padded = (fromColumn14 ? " " : "") + std::string(name) + "  ";
  columns[0] = padded[0];
  columns[1] = padded[1];
}

// Columns 18-19 of the PDB record: the residue name right-justified in the
// three columns 18-20.
void alignResidueName(std::string_view name, char (&columns)[2]) {
  std::string padded = std::string(name.size() < 3 ? 3 - name.size() : 0, ' ') + std::string(name);
  columns[0] = padded[0];
  columns[1] = padded[1];
}

Atom atomOf(const Row& row) {
  Atom atom;
  std::string typeSymbol = upperCase(row.text(kTypeSymbol));
  alignName(row.textOr(kAuthAtomId, kLabelAtomId), typeSymbol, atom.name);
  std::string symbol = typeSymbol.size() == 1 ? " " + typeSymbol : typeSymbol;
  atom.name[1] = elementLetter(symbol, atom.name[1]);
  alignResidueName(row.textOr(kAuthCompId, kLabelCompId), atom.residueName);
  atom.residueNumber = integer(row.textOr(kAuthSeqId, kLabelSeqId));
  atom.x = coordinate(row.text(kCartnX));
  atom.y = coordinate(row.text(kCartnY));
  atom.z = coordinate(row.text(kCartnZ));
  std::string_view alt = row.text(kLabelAltId);
  atom.altLoc = alt.empty() ? ' ' : alt.front();
  return atom;
}

// How a _struct_conn partner names its atom: by label_asym_id, label_seq_id
// and label_atom_id, or where label_seq_id is '.' by label_asym_id,
// auth_seq_id, insertion code and label_atom_id; and, where the row gives
// one, by label_alt_id. Each way is one text, its parts joined by a
// separator that no name holds.
constexpr char kSeparator = '\x1f';

struct Identity {
  std::string_view asym, seq, authSeq, ins, atom, alt;  // seq empty where it is '.'
};

void appendKey(std::string& key, bool byAuth, const Identity& id, bool withAlt) {
  key.clear();
  key += byAuth ? 'A' : 'L';
  for (std::string_view part : {id.asym, byAuth ? id.authSeq : id.seq})
    key.append(part).push_back(kSeparator);
  if (byAuth) key.append(id.ins).push_back(kSeparator);
  key.append(id.atom);
  if (withAlt) key.append(1, kSeparator).append(id.alt);
}

// The identities of the first-model atoms, one text each, kept together.
class Identities {
 public:
  void add(const Row& row) {
    for (int field : {kLabelAsymId, kLabelSeqId, kAuthSeqId, kInsCode, kLabelAtomId, kLabelAltId}) {
      text_.append(row.text(field));
      text_.push_back(kSeparator);
    }
    ends_.push_back(text_.size());
  }
  std::size_t size() const { return ends_.size(); }
  Identity operator[](std::size_t i) const {
    std::string_view all = std::string_view(text_).substr(i == 0 ? 0 : ends_[i - 1]);
    std::string_view parts[6];
    for (std::string_view& part : parts) {
      std::size_t end = all.find(kSeparator);
      part = all.substr(0, end);
      all.remove_prefix(end + 1);
    }
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

struct Partner {
  std::string key;
};

Partner partnerOf(const Row& row, int base) {
  Identity id{row.text(base + kAsym),     row.null(base + kSeq) ? std::string_view() : row.text(base + kSeq),
              row.text(base + kAuthSeq),  row.text(base + kIns),
              row.text(base + kAtomName), row.text(base + kAlt)};
  Partner partner;
  appendKey(partner.key, id.seq.empty(), id, !row.null(base + kAlt));
  return partner;
}

// The bond group of a connection type; false for the types left out
// (mismat, modres and any other).
bool groupOf(std::string_view type, BondKind& group) {
  std::string lower = lowerCase(type);
  if (lower == "covale" || startsWith(lower, "covale_") || lower == "disulf" || lower == "metalc")
    group = Covalent;
  else if (lower == "hydrog")
    group = HydrogenBond;
  else if (lower == "saltbr")
    group = SaltBridge;
  else
    return false;
  return true;
}

struct Connection {
  BondKind group;
  Partner first, second;
};

// The first atom, in file order, that each partner names; -1 for none.
std::unordered_map<std::string, std::int32_t> findPartners(const std::vector<Connection>& connections,
                                                           const Identities& atoms) {
  std::unordered_map<std::string, std::int32_t> found;
  for (const Connection& c : connections) {
    found.emplace(c.first.key, -1);
    found.emplace(c.second.key, -1);
  }
  if (found.empty()) return found;
  std::string key;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    Identity id = atoms[i];
    for (bool byAuth : {false, true}) {
      if (!byAuth && id.seq.empty()) continue;
      for (bool withAlt : {false, true}) {
        appendKey(key, byAuth, id, withAlt);
        auto entry = found.find(key);
        if (entry != found.end() && entry->second < 0) entry->second = static_cast<std::int32_t>(i);
      }
    }
  }
  return found;
}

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
    Row& row = pairCategory_ == Category::AtomSite ? atomPairs_ : connPairs_;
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
    if (loopCategory_ == Category::AtomSite) {
      chooseBlock();
      atomLoopInBlock_ = true;
    }
    if (loopCategory_ == Category::StructConn) connLoopInBlock_ = true;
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
    if (collecting()) {
      if (!atomLoopInBlock_ && atomPairs_.any()) finishRow(Category::AtomSite, atomPairs_);
      if (!connLoopInBlock_ && connPairs_.any()) finishRow(Category::StructConn, connPairs_);
    }
    if (block_ == chosenBlock_) chosenEnded_ = true;
    if (!chosenEnded_) connections_.clear();  // not the block that holds the atoms
    atomPairs_.clear();
    connPairs_.clear();
    atomLoopInBlock_ = connLoopInBlock_ = false;
  }

  void finish(CifStructure& structure) {
    structure.atoms = std::move(atoms_);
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
    }
  }

  // Rows of models after the first are passed over.
  void addAtom(const Row& row) {
    std::string_view model = row.text(kModelNumber);
    if (atoms_.empty()) firstModel_ = model;
    if (model != firstModel_) return;
    atoms_.push_back(atomOf(row));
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
  Row atomPairs_, connPairs_;
  bool atomLoopInBlock_ = false, connLoopInBlock_ = false;

  Category loopCategory_ = Category::None;
  std::vector<int> loopFields_;
  std::size_t loopValues_ = 0;
  Row loopRow_;

  std::vector<Atom> atoms_;
  Identities identities_;
  std::string firstModel_;
  std::vector<Connection> connections_;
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
    if (first != std::string_view::npos && line[first] != '#') return startsWith(line, "data_");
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
  } catch (const std::exception&) {
    return source.failed() ? CifResult::Unreadable : CifResult::Malformed;
  }
  state.finish(structure);
  return CifResult::Read;
}

}  // namespace molworld
