#include "tri_writer.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "parallel.h"

namespace surf {
namespace {

constexpr std::size_t kChunk = 1 << 13;     // triangles formatted per task
constexpr std::size_t kRecordMax = 19 * 24; // generous bound on one record's text

// (block, triangle) pairs, stable-sorted by atom with a counting sort.
std::vector<std::uint64_t> orderByAtom(const Mesh& mesh, std::size_t atoms) {
  std::vector<std::uint32_t> start(atoms + 1, 0);
  std::size_t total = 0;
  for (const BlockMesh& b : mesh.blocks)
    for (const MeshTriangle& t : b.triangles) ++start[t.atom + 1], ++total;
  for (std::size_t a = 0; a < atoms; ++a) start[a + 1] += start[a];
  std::vector<std::uint64_t> order(total);
  for (std::size_t bi = 0; bi < mesh.blocks.size(); ++bi) {
    const auto& tris = mesh.blocks[bi].triangles;
    for (std::size_t t = 0; t < tris.size(); ++t) order[start[tris[t].atom]++] = (std::uint64_t(bi) << 32) | t;
  }
  return order;
}

// "00" "01" ... "99": two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* appendPair(char* out, unsigned v) {
  std::memcpy(out, kDigitPairs + 2 * v, 2);
  return out + 2;
}

char* appendUnsigned(char* out, std::uint64_t u) {
  if (u < 10) {
    *out++ = static_cast<char>('0' + u);
    return out;
  }
  if (u < 100) return appendPair(out, static_cast<unsigned>(u));
  char buf[24];
  int n = 24;
  while (u >= 100) n -= 2, std::memcpy(buf + n, kDigitPairs + 2 * (u % 100), 2), u /= 100;
  if (u >= 10)
    n -= 2, std::memcpy(buf + n, kDigitPairs + 2 * u, 2);
  else
    buf[--n] = static_cast<char>('0' + u);
  std::memcpy(out, buf + n, static_cast<std::size_t>(24 - n));
  return out + (24 - n);
}

// |v|, defined for the lowest int64 too.
std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

char* appendInt(char* out, std::int64_t v) {
  if (v < 0) *out++ = '-';
  return appendUnsigned(out, magnitude(v));
}

// " x y z nx ny nz" of one corner.
char* appendVertex(char* out, const Mesh& mesh, const MeshVertex& v) {
  double p[3] = {v.pos.x, v.pos.y, v.pos.z};
  for (int a = 0; a < 3; ++a) {
    *out++ = ' ';
    out = appendFixed4(out, mesh.shift[a] * 10000 + roundHalfAway(p[a] * 1e4));
  }
  for (float n : v.normal) {
    *out++ = ' ';
    out = appendFixed4(out, roundHalfAway(static_cast<double>(n) * 1e4));
  }
  return out;
}

// Each vertex's text, formatted once: a vertex is a corner of about six
// triangles. Per block, the texts one after another and where each begins.
struct VertexTexts {
  std::vector<std::string> text;
  std::vector<std::vector<std::uint32_t>> start;  // per vertex, plus the end
};

VertexTexts formatVertices(const Mesh& mesh, int threads) {
  constexpr std::size_t kVertexMax = 6 * 24;
  VertexTexts t;
  t.text.resize(mesh.blocks.size());
  t.start.resize(mesh.blocks.size());
  parallelFor(mesh.blocks.size(), threads, [&](std::size_t bi, int) {
    const auto& vertices = mesh.blocks[bi].vertices;
    auto buf = std::make_unique_for_overwrite<char[]>(vertices.size() * kVertexMax);
    std::vector<std::uint32_t>& start = t.start[bi];
    start.resize(vertices.size() + 1);
    char* out = buf.get();
    for (std::size_t v = 0; v < vertices.size(); ++v) {
      start[v] = static_cast<std::uint32_t>(out - buf.get());
      out = appendVertex(out, mesh, vertices[v]);
    }
    start[vertices.size()] = static_cast<std::uint32_t>(out - buf.get());
    t.text[bi].assign(buf.get(), out);
  });
  return t;
}

char* appendRecord(char* out, const Mesh& mesh, const std::vector<Sphere>& spheres, const VertexTexts& vt,
                   std::uint64_t ref) {
  std::size_t bi = ref >> 32;
  const MeshTriangle& t = mesh.blocks[bi].triangles[ref & 0xFFFFFFFFu];
  out = appendInt(out, spheres[t.atom].index);
  const char* text = vt.text[bi].data();
  const std::vector<std::uint32_t>& start = vt.start[bi];
  for (std::uint32_t vi : t.v) {
    std::size_t n = start[vi + 1] - start[vi];
    std::memcpy(out, text + start[vi], n);
    out += n;
  }
  *out++ = '\n';
  return out;
}

std::string formatRange(const Mesh& mesh, const std::vector<Sphere>& spheres, const VertexTexts& vt,
                        const std::vector<std::uint64_t>& order, std::size_t from, std::size_t to) {
  auto buf = std::make_unique_for_overwrite<char[]>((to - from) * kRecordMax);
  char* out = buf.get();
  for (std::size_t i = from; i < to; ++i) out = appendRecord(out, mesh, spheres, vt, order[i]);
  return std::string(buf.get(), out);
}

// Runs `job` on `thread` when asked to and the system gives a thread, else here.
template <class Job>
void startOrRun(std::thread& thread, bool onThread, Job& job) {
  if (onThread) {
    try {
      thread = std::thread(job);
      return;
    } catch (const std::system_error&) {
    }
  }
  job();
}

// Formats in rounds of chunks and hands each round's text, in order, to `sink`;
// memory stays bounded by two rounds. With two or more threads one of them
// passes a round to the sink while the others format the next.
bool formatInRounds(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads,
                    const std::function<bool(const std::string&)>& sink) {
  std::vector<std::uint64_t> order = orderByAtom(mesh, spheres.size());
  VertexTexts vertexTexts = formatVertices(mesh, threads);
  std::size_t chunks = (order.size() + kChunk - 1) / kChunk;
  int formatters = threads > 1 ? threads - 1 : 1;
  std::size_t perRound = static_cast<std::size_t>(formatters) * 2;
  std::vector<std::string> ready, texts;
  bool ok = true;
  std::exception_ptr failure;  // thrown by the sink on the writing thread, rethrown here
  auto drain = [&] {
    try {
      for (const std::string& t : ready)
        if (ok && !sink(t)) ok = false;
    } catch (...) {
      failure = std::current_exception();
    }
    ready.clear();
  };
  std::thread writer;
  for (std::size_t first = 0; first < chunks; first += perRound) {
    std::size_t count = std::min(perRound, chunks - first);
    texts.assign(count, std::string());
    try {
      parallelFor(count, formatters, [&](std::size_t c, int) {
        std::size_t from = (first + c) * kChunk;
        texts[c] = formatRange(mesh, spheres, vertexTexts, order, from, std::min(order.size(), from + kChunk));
      });
    } catch (...) {
      if (writer.joinable()) writer.join();  // a running thread must not be left behind
      throw;
    }
    if (writer.joinable()) writer.join();
    if (!ok || failure) break;
    ready.swap(texts);
    startOrRun(writer, threads > 1, drain);
  }
  if (writer.joinable()) writer.join();
  if (failure) std::rethrow_exception(failure);
  return ok;
}

// The temporary file's name, for the handler below: a run stopped by a signal
// while the file is being written removes it, so nothing is left behind.
char gTempName[4096];
volatile std::sig_atomic_t gTempNamed = 0;

extern "C" void removeTempAndResignal(int sig) {
  if (gTempNamed) ::unlink(gTempName);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  ::raise(sig);  // delivered with its usual effect once the handler returns
}

// While alive: the signals that end a run remove the temporary file first
// (those the caller ignores stay ignored), and a file-size limit makes a write
// fail with EFBIG instead of ending the run, so the usual error path cleans up.
class TempFileGuard {
 public:
  explicit TempFileGuard(const std::string& tmp) {
    if (tmp.size() >= sizeof gTempName) return;
    std::memcpy(gTempName, tmp.c_str(), tmp.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);  // the name is whole before the flag says so
    gTempNamed = 1;
    struct sigaction act {};
    act.sa_handler = removeTempAndResignal;
    sigfillset(&act.sa_mask);
    for (std::size_t n = 0; n < kSignals; ++n) {
      ::sigaction(kEnding[n], nullptr, &old_[n]);
      set_[n] = old_[n].sa_handler != SIG_IGN && ::sigaction(kEnding[n], &act, nullptr) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    setFsize_ = ::sigaction(SIGXFSZ, &ignore, &oldFsize_) == 0;
  }
  ~TempFileGuard() {
    for (std::size_t n = 0; n < kSignals; ++n)
      if (set_[n]) ::sigaction(kEnding[n], &old_[n], nullptr);
    if (setFsize_) ::sigaction(SIGXFSZ, &oldFsize_, nullptr);
    gTempNamed = 0;
  }
  TempFileGuard(const TempFileGuard&) = delete;
  TempFileGuard& operator=(const TempFileGuard&) = delete;

 private:
  static constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  static constexpr std::size_t kSignals = std::size(kEnding);
  struct sigaction old_[kSignals] {};
  bool set_[kSignals] = {};
  struct sigaction oldFsize_ {};
  bool setFsize_ = false;
};

}  // namespace

std::int64_t roundHalfAway(double x) {
  auto i = static_cast<std::int64_t>(x);
  double f = x - static_cast<double>(i);  // exact: below 2^53 both are, above it x is whole
  return i + (f >= 0.5) - (f <= -0.5);
}

char* appendFixed4(char* out, std::int64_t v) {
  if (v < 0) *out++ = '-';
  std::uint64_t u = magnitude(v);
  out = appendUnsigned(out, u / 10000);
  unsigned frac = static_cast<unsigned>(u % 10000);
  *out++ = '.';
  out = appendPair(out, frac / 100);
  return appendPair(out, frac % 100);
}

std::string formatTriangles(const Mesh& mesh, const std::vector<Sphere>& spheres, int threads) {
  std::string all;
  formatInRounds(mesh, spheres, threads, [&](const std::string& t) {
    all += t;
    return true;
  });
  return all;
}

std::string writeTriFile(const std::string& path, const Mesh& mesh, const std::vector<Sphere>& spheres,
                         int threads) {
  std::string tmp = path + ".tmp" + std::to_string(static_cast<long>(getpid()));
  TempFileGuard guard(tmp);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return tmp + ": cannot create: " + std::strerror(errno);
  // errno of the failed call, kept by the thread that made it: with two or
  // more threads the writes run on a thread of their own.
  int err = 0;
  bool ok = false;
  try {
    ok = formatInRounds(mesh, spheres, threads, [&](const std::string& t) {
      if (std::fwrite(t.data(), 1, t.size(), f) == t.size()) return true;
      err = errno;
      return false;
    });
  } catch (...) {
    std::fclose(f);
    std::remove(tmp.c_str());
    throw;
  }
  if (std::fclose(f) != 0 && ok) ok = false, err = errno;
  if (ok && std::rename(tmp.c_str(), path.c_str()) == 0) return {};
  if (ok) err = errno;
  std::remove(tmp.c_str());
  return path + ": cannot write: " + std::strerror(err != 0 ? err : EIO);
}

}  // namespace surf
