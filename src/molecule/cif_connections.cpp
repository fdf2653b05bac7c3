/*
 * Matches the partners named by _struct_conn rows to positions in the atom table by comparing text
 * keys. partnerOf builds one key per partner as rows are read, Identities packs the naming fields
 * of the atoms, and findPartners then builds the keys each atom can answer to and looks them up.
 * Both sides use appendKey, so their key layouts stay equal.
 */
#include "molecule/cif_connections.h"

namespace molworld::cif {
namespace {

// Joins the parts of a name; no name holds it.
constexpr char kSeparator = '\x1f';

struct Identity {
  std::string_view asym, seq, authSeq, ins, atom, alt;  // seq empty where it is '.'
};

// Asym A, seq 12 and atom SG without alt give 'L', then A, 12 and SG with separators between. The
// leading letter keeps a label key from equalling an author key with the same parts.
void appendKey(std::string& key, bool byAuth, const Identity& id, bool withAlt) {
  key.clear();
  key += byAuth ? 'A' : 'L';
  for (std::string_view part : {id.asym, byAuth ? id.authSeq : id.seq})
    key.append(part).push_back(kSeparator);
  if (byAuth) key.append(id.ins).push_back(kSeparator);
  key.append(id.atom);
  if (withAlt) key.append(1, kSeparator).append(id.alt);
}

}  // namespace

Partner partnerOf(const Row& row, int base) {
  Identity id{row.text(base + kAsym),     row.null(base + kSeq) ? std::string_view() : row.text(base + kSeq),
              row.text(base + kAuthSeq),  row.text(base + kIns),
              row.text(base + kAtomName), row.text(base + kAlt)};
  Partner partner;
  appendKey(partner.key, id.seq.empty(), id, !row.null(base + kAlt));
  return partner;
}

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

void Identities::add(const Row& row) {
  // This order must match the one in which findPartners fills Identity from the parts.
  for (int field : {kLabelAsymId, kLabelSeqId, kAuthSeqId, kInsCode, kLabelAtomId, kLabelAltId}) {
    text_.append(row.text(field));
    text_.push_back(kSeparator);
  }
  ends_.push_back(text_.size());
}

std::array<std::string_view, 6> Identities::operator[](std::size_t i) const {
  // ends_ holds where each atom's text stops, so atom 1 starts at ends_[0]. The views returned
  // point into text_ and last only until the next add.
  std::string_view all = std::string_view(text_).substr(i == 0 ? 0 : ends_[i - 1]);
  std::array<std::string_view, 6> parts;
  for (std::string_view& part : parts) {
    std::size_t end = all.find(kSeparator);
    part = all.substr(0, end);
    all.remove_prefix(end + 1);
  }
  return parts;
}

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
    auto parts = atoms[i];
    Identity id{parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
    for (bool byAuth : {false, true}) {
      if (!byAuth && id.seq.empty()) continue;
      // The key without alt lets a row that gives none match the first conformer in the file.
      for (bool withAlt : {false, true}) {
        appendKey(key, byAuth, id, withAlt);
        auto entry = found.find(key);
        if (entry != found.end() && entry->second < 0) entry->second = static_cast<std::int32_t>(i);
      }
    }
  }
  return found;
}

}  // namespace molworld::cif
