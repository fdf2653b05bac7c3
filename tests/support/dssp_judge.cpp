/*
 * Checks the secondary structure assignment against the mkdssp program over many files at once.
 * judgeFiles leads the way: prepare reads and assigns each file and writes a backbone-only mmCIF
 * for mkdssp, runConcurrently runs the program on those, and judgeCodes and compareCodes turn the
 * answers into an Agreement. Residues are matched throughout by their index in the list from
 * readBackbone, sent as index plus one. A failure on one file becomes a note in its verdict, and
 * the other files go on. An empty note is what marks a file as judged.
 */
#include "support/dssp_judge.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

#include "driver/status.h"
#include "secondary/dssp.h"
#include "secondary/model_residues.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld::testing {
namespace fs = std::filesystem;

namespace {

// Chain ids in ASCII order, so that mkdssp's ordering of its ladders by
// chain id is the order of the chains in the file, as ours is.
constexpr std::string_view kAsymIds = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The pdbx_poly_seq_scheme rows give mkdssp its residues and their order;
// atom_site holds their main-chain atoms. Nothing else is needed.
constexpr const char* kSchemeHead =
    "data_backbone\nloop_\n_pdbx_poly_seq_scheme.asym_id\n_pdbx_poly_seq_scheme.entity_id\n"
    "_pdbx_poly_seq_scheme.seq_id\n_pdbx_poly_seq_scheme.mon_id\n_pdbx_poly_seq_scheme.pdb_seq_num\n"
    "_pdbx_poly_seq_scheme.auth_seq_num\n_pdbx_poly_seq_scheme.pdb_mon_id\n_pdbx_poly_seq_scheme.auth_mon_id\n"
    "_pdbx_poly_seq_scheme.pdb_strand_id\n_pdbx_poly_seq_scheme.pdb_ins_code\n_pdbx_poly_seq_scheme.hetero\n";
// atomRow writes its values in exactly this order, 20 to a row; a column added or moved here must
// change there too. The same holds for the scheme columns above and the row in mkdsspInput.
constexpr const char* kAtomSiteHead =
    "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
    "_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.label_entity_id\n"
    "_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
    "_atom_site.Cartn_z\n_atom_site.occupancy\n_atom_site.B_iso_or_equiv\n_atom_site.auth_seq_id\n"
    "_atom_site.auth_comp_id\n_atom_site.auth_asym_id\n_atom_site.auth_atom_id\n_atom_site.pdbx_PDB_model_num\n";

// mkdsspInput dereferences all four atoms without a further test, relying on this one.
bool isComplete(const BackboneResidue& r) { return r.n && r.ca && r.c && r.o; }

// A residue name as a bare mmCIF value; UNK for one that would need quoting.
std::string cifName(const std::string& name) {
  // A space or quote in a name would shift the columns of the row, since values are separated by
  // blanks alone.
  bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  return plain ? name : "UNK";
}

std::string atomRow(int serial, const char* atom, const BackbonePoint& p, const std::string& comp, char asym,
                    int seq, int number) {
  char row[256];
  // Nine significant digits are enough to give a float back exactly, so both programs work on the
  // same coordinates. The first letter of N, CA, C or O is also its element.
  std::snprintf(row, sizeof row, "ATOM %d %c %s . %s %c 1 %d ? %.9g %.9g %.9g 1 0 %d %s %c %s 1\n", serial, atom[0],
                atom, comp.c_str(), asym, seq, double(p.x), double(p.y), double(p.z), number, comp.c_str(), asym,
                atom);
  return row;
}

// A file read and assigned by us, with mkdssp's run on it still to come.
struct Prepared {
  // ours runs parallel to residues. Both it and command have a meaning only while verdict.judged()
  // holds.
  FileVerdict verdict;
  std::vector<BackboneResidue> residues;
  std::vector<SecondaryCode> ours;
  std::size_t command = 0;  // its run in the list of commands
};

// Leaves the note empty only if the input file was written and our codes were assigned; judgeFiles
// takes that as the sign to run mkdssp.
Prepared prepare(const fs::path& file, const fs::path& scratch, std::size_t maxResidues) {
  Prepared p;
  p.verdict.file = file.filename().string();
  try {
    p.residues = readBackbone(file);
  } catch (const std::exception& e) {
    p.verdict.note = std::string("molworld cannot read it: ") + e.what();
    p.verdict.failed = true;
    return p;
  }
  // The limit counts complete residues, as these are the ones mkdssp gets to see.
  std::size_t complete = std::size_t(std::count_if(p.residues.begin(), p.residues.end(), isComplete));
  if (complete == 0) {
    p.verdict.note = "no protein";
  } else if (complete > maxResidues) {
    p.verdict.note = std::to_string(complete) + " residues: judged by bench/dssp_agreement only";
  } else {
    try {
      // The text is built before writeFile is entered, so too many chains throws with nothing
      // written.
      writeFile(scratch, mkdsspInput(p.residues));
      p.ours = assignSecondaryStructure(p.residues);
    } catch (const std::exception& e) {
      p.verdict.note = e.what();
      p.verdict.failed = true;
    }
  }
  return p;
}

// mkdssp's code for each residue, from its answer for mkdsspInput's text
// (in the file the command names last).
std::vector<std::optional<SecondaryCode>> judgeCodes(const Command& run, std::size_t residues) {
  // Tested before the answer is opened, since a failed run may have left no output file; the start
  // of its stderr goes into the message instead.
  if (run.exitCode != 0)
    throw std::runtime_error("mkdssp failed (exit " + std::to_string(run.exitCode) +
                             "): " + readFile(run.err).substr(0, 200));
  // Residues that mkdssp does not list stay empty, which compareCodes tells apart from a listed
  // loop.
  std::vector<std::optional<SecondaryCode>> codes(residues);
  for (const DsspLine& line : parseClassicDssp(readFile(run.argv.back()))) {
    if (line.number < 1 || std::size_t(line.number) > residues)
      throw std::runtime_error("mkdssp lists an unknown residue " + std::to_string(line.number));
    codes[std::size_t(line.number) - 1] = line.code;
  }
  return codes;
}

}  // namespace

std::string findMkdssp() {
  // The shell does the search through PATH, and the first line it prints is the path.
  RunResult found = runProgram("/bin/sh", {"-c", "command -v mkdssp"}, ".");
  std::string path = found.out.substr(0, found.out.find('\n'));
  return found.exitCode == 0 ? path : std::string();
}

std::vector<BackboneResidue> readBackbone(const fs::path& file) {
  Loaded loaded = loadFile(file.string());
  // A reference into loaded, which therefore has to live until the residues are built.
  const Molecule& m = loaded.molecule();
  // A file of no atom records is no protein; mmCIF that cannot be read says why.
  bool noAtoms = loaded.status == kInvalidPdb && m.atomCount == 0 && m.refusal().empty();
  if (loaded.status != 0 && !noAtoms)
    throw std::runtime_error("status " + std::to_string(loaded.status) + " " + m.refusal());
  return backboneResidues(m, modelResidues(m));
}

std::string mkdsspInput(const std::vector<BackboneResidue>& residues) {
  std::string scheme = kSchemeHead, atoms = kAtomSiteHead;
  // run is the index of the current chain's id, runs the number of ids used so far.
  std::size_t run = 0, runs = 0;
  int seq = 0, serial = 0;
  bool runWritten = false;
  for (std::size_t i = 0; i < residues.size(); ++i) {
    const BackboneResidue& r = residues[i];
    if (i > 0 && r.chain != residues[i - 1].chain) {
      // Adds 1 only if the run that just ended wrote a residue. With chains A, B and C where B has
      // no complete residue, A gets id 0 and C gets id 1.
      run += runWritten;
      runWritten = false;
      seq = 0;
    }
    // Counted before the completeness test, so a residue left out leaves a gap in seq and its
    // neighbours do not appear consecutive.
    ++seq;
    if (!isComplete(r)) continue;
    // Tested only when a residue is about to be written, so chains without complete residues use
    // up no id.
    if (run >= kAsymIds.size()) throw std::runtime_error("more chains than the classic DSSP format can name");
    runWritten = true;
    runs = run + 1;
    char asym = kAsymIds[run];
    // Counts over all residues and never restarts. If the second of three is incomplete, the
    // numbers sent are 1 and 3, and judgeCodes puts the answers at 0 and 2.
    int number = int(i) + 1;
    std::string comp = cifName(r.name);
    char row[256];
    std::snprintf(row, sizeof row, "%c 1 %d %s %d %d %s %s %c . n\n", asym, seq, comp.c_str(), number, number,
                  comp.c_str(), comp.c_str(), asym);
    scheme += row;
    atoms += atomRow(++serial, "N", *r.n, comp, asym, seq, number);
    atoms += atomRow(++serial, "CA", *r.ca, comp, asym, seq, number);
    atoms += atomRow(++serial, "C", *r.c, comp, asym, seq, number);
    atoms += atomRow(++serial, "O", *r.o, comp, asym, seq, number);
  }
  return runs == 0 ? std::string() : scheme + atoms;
}

std::vector<DsspLine> parseClassicDssp(const std::string& text) {
  std::istringstream in(text);
  std::vector<DsspLine> lines;
  bool table = false;
  for (std::string line; std::getline(in, line);) {
    if (!table) {
      // The heading line only switches the table on; the residues begin on the line after it.
      table = line.rfind("  #  RESIDUE", 0) == 0;
      continue;
    }
    // Columns 6-10 the number, 11 the insertion code, 12 the chain, 14 the
    // amino acid ('!' on a break line), 17 the structure.
    if (line.size() < 17 || line[13] == '!') continue;
    // The length test above makes index 16 valid. The structure letter is cast as it stands, so
    // the values of SecondaryCode have to be these characters. stoi skips the leading blanks and
    // throws if no number follows.
    lines.push_back({std::stoi(line.substr(5, 5)), line[10], line[11], static_cast<SecondaryCode>(line[16])});
  }
  if (!table) throw std::runtime_error("mkdssp wrote no residue table");
  return lines;
}

// Keeps a map from process id to command index, fills it up to the limit, then waits for one child
// to end before starting more. It returns when nothing is left to start or to wait for.
void runConcurrently(std::vector<Command>& commands, unsigned jobs) {
  std::map<pid_t, std::size_t> running;
  std::size_t next = 0;
  while (next < commands.size() || !running.empty()) {
    // A jobs value of 0 counts as 1; otherwise nothing would start and the outer loop would never
    // end.
    while (next < commands.size() && running.size() < std::max(jobs, 1u)) {
      Command& c = commands[next];
      posix_spawn_file_actions_t files;
      posix_spawn_file_actions_init(&files);
      posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
      posix_spawn_file_actions_addopen(&files, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      posix_spawn_file_actions_addopen(&files, 2, c.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // The pointers lead into the command's own strings and the list ends in a null, as
      // posix_spawn requires. It does not search PATH, so argv[0] must be a path.
      std::vector<char*> argv;
      for (std::string& a : c.argv) argv.push_back(a.data());
      argv.push_back(nullptr);
      pid_t pid = 0;
      // A program that cannot be started gets 127, the shell's code for a command not found, and
      // never enters the map.
      if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0)
        running[pid] = next;
      else
        c.exitCode = 127;
      posix_spawn_file_actions_destroy(&files);
      ++next;
    }
    // Reached with an empty map when the spawns just tried all failed; waiting then would find no
    // child of ours.
    if (running.empty()) continue;
    int status = 0;
    // Takes whichever child ends first. A process id not in the map, or -1 from an interrupted
    // wait, is passed over below.
    pid_t done = waitpid(-1, &status, 0);
    auto it = running.find(done);
    if (it == running.end()) continue;
    // Death by a signal is given as the shell does: signal 9 becomes 137.
    commands[it->second].exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    running.erase(it);
  }
}

Agreement& Agreement::operator+=(const Agreement& other) {
  residues += other.residues;
  sameClass += other.sameClass;
  sameCode += other.sameCode;
  return *this;
}

// theirs must be at least as long as ours; judgeCodes sizes it by the same residue list.
Agreement compareCodes(const std::vector<SecondaryCode>& ours,
                       const std::vector<std::optional<SecondaryCode>>& theirs) {
  Agreement a;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    // A residue neither side gives a structure says nothing about agreement and would only raise
    // the share.
    if (!theirs[i] && ours[i] == SecondaryCode::Loop) continue;
    SecondaryCode judge = theirs[i].value_or(SecondaryCode::Loop);
    ++a.residues;
    // Without has_value, an unlisted residue whose code shares Loop's class would count as
    // agreeing. As it is, one that only we give a structure adds to residues and to neither match.
    a.sameClass += classOf(ours[i]) == classOf(judge) && theirs[i].has_value();
    a.sameCode += ours[i] == judge && theirs[i].has_value();
  }
  return a;
}

std::vector<FileVerdict> judgeFiles(const std::string& mkdssp, const std::vector<fs::path>& files, unsigned jobs,
                                    std::size_t maxResidues) {
  // Holds the inputs, answers and error texts, so it must last until judgeCodes has read them.
  TempDir scratch;
  std::vector<Prepared> prepared;
  std::vector<Command> commands;
  for (std::size_t k = 0; k < files.size(); ++k) {
    // Naming scratch files by position keeps apart two inputs of the same name from different
    // folders.
    std::string stem = std::to_string(k);
    prepared.push_back(prepare(files[k], scratch / (stem + ".cif"), maxResidues));
    if (!prepared.back().verdict.judged()) continue;
    // Files not judged get no command, so positions in the two lists drift apart. If the second of
    // three files has no protein, the third has command 1.
    prepared.back().command = commands.size();
    // The answer's path has to stay the last argument, as judgeCodes finds the file through
    // argv.back().
    commands.push_back({{mkdssp, "--output-format", "dssp", (scratch / (stem + ".cif")).string(),
                         (scratch / (stem + ".dssp")).string()},
                        scratch / (stem + ".out"),
                        scratch / (stem + ".err")});
  }
  runConcurrently(commands, jobs);
  std::vector<FileVerdict> verdicts;
  for (Prepared& p : prepared) {
    if (p.verdict.judged()) {
      try {
        p.verdict.agreement = compareCodes(p.ours, judgeCodes(commands[p.command], p.residues.size()));
      } catch (const std::exception& e) {
        p.verdict.note = e.what();
        p.verdict.failed = true;
      }
    }
    verdicts.push_back(p.verdict);
  }
  return verdicts;
}

std::vector<fs::path> realStructureFiles() {
  std::vector<fs::path> files;
  for (const fs::path& path : realPdbCollection()) {
    std::string name = path.filename().string();
    // Takes .gz off a copy of the name, so "x.pdb.gz" is tested as .pdb while the path returned
    // still has its full name.
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".gz") == 0) name.resize(name.size() - 3);
    std::string ext = fs::path(name).extension().string();
    if (ext == ".pdb" || ext == ".ent" || ext == ".cif") files.push_back(path);
  }
  return files;
}

std::string verdictTable(const std::vector<FileVerdict>& verdicts) {
  std::ostringstream table;
  table << "| file | residues | same class | same code |\n|---|---|---|---|\n";
  Agreement total;
  char line[256];
  for (const FileVerdict& v : verdicts) {
    if (!v.judged()) {
      table << "| " << v.file << " | " << (v.failed ? "failed: " : "not judged: ") << v.note << " | | |\n";
      continue;
    }
    const Agreement& a = v.agreement;
    std::snprintf(line, sizeof line, "| %s | %zu | %.1f%% | %.1f%% |\n", v.file.c_str(), a.residues,
                  100 * a.classShare(), a.residues ? 100.0 * double(a.sameCode) / double(a.residues) : 100.0);
    table << line;
    // Adds counts, not percentages, so large files weigh more: 90 of 100 and 10 of 10 give 100 of
    // 110, or 90.91%.
    total += a;
  }
  // With no residues at all both shares show as 100%, which avoids a division by zero.
  std::snprintf(line, sizeof line, "| all | %zu | %.2f%% | %.2f%% |\n", total.residues, 100 * total.classShare(),
                total.residues ? 100.0 * double(total.sameCode) / double(total.residues) : 100.0);
  table << line;
  return table.str();
}

}  // namespace molworld::testing
