/*
 * Checks the sphere parser on text in memory, then checks that reading the same bytes from a file
 * gives the same spheres and the same error. Table cases pin the start of each message, with its
 * source name and line number. The file tests work in a scratch folder, and one feeds the reader
 * through a named pipe to show that a bad line stops the reading before the stream ends.
 */
#include "sphere_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace surf {
namespace {

TEST(SphereReader, ReadsAnyStrtodNumberAndSkipsBlankLines) {
  // Besides number forms such as 0x1p-1 (0.5) and 3e2 (300), this covers a CRLF ending and a last
  // line with no newline.
  SphereList l = parseSpheres("0 0.91 1.5 -2 3e2\n\n   \t\n1 0x1p-1 +4 .5 -1E-3\r\n2 1 0 0 0", "in");
  ASSERT_EQ(l.error, "");
  ASSERT_EQ(l.spheres.size(), 3u);
  EXPECT_EQ(l.spheres[1].index, 1);
  EXPECT_DOUBLE_EQ(l.spheres[1].radius, 0.5);
  EXPECT_DOUBLE_EQ(l.spheres[0].z, 300);
  EXPECT_DOUBLE_EQ(l.spheres[1].z, -1e-3);
}

TEST(SphereReader, BadLinesNameFileAndLine) {
  using namespace std::string_literals;
  // Long enough to be cut in the message, which quotes the first 40 characters of the field (the 4
  // and 39 sevens) and then three dots.
  const std::string longField(5000, '7');
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"four numbers", "0 1 2 3 4\n1 1 2 3\n", "in:2: expected 5 numbers"},
      {"six numbers", "0 1 2 3 4 5\n", "in:1: expected 5 numbers (index radius x y z), found 6 or more"},
      {"word", "0 1 2 x 4\n", "in:1: y 'x' is not a number"},
      {"trailing junk", "0 1 2 3 4abc\n", "in:1: z '4abc' is not a number"},
      {"negative radius", "0 -1 2 3 4\n", "in:1: radius -1 is negative"},
      {"nan coordinate", "0 1 nan 3 4\n", "in:1: x is not finite"},
      {"infinite radius", "0 inf 2 3 4\n", "in:1: radius is not finite"},
      {"huge coordinate", "0 1 2 3 1e15\n", "in:1: z 1e15 is beyond"},
      {"huge radius", "0 1000 2 3 4\n", "in:1: radius 1000 is beyond 100"},
      {"fractional index", "0.5 1 2 3 4\n", "in:1: index '0.5' is not an integer"},
      {"index out of order", "0 1 0 0 0\n\n2 1 0 0 0\n1 1 0 0 0\n", "in:4: index 1 is not greater than the previous index 2"},
      {"repeated index", "3 1 0 0 0\n3 1 0 0 0\n", "in:2: index 3 is not greater"},
      {"NUL inside a field", "0 1\0x 2 3 4\n"s, "in:1: radius '1\\x00x' is not a number"},
      {"very long field", "0 1 2 3 4" + longField + "x\n", "in:1: z '4" + longField.substr(0, 39) + "...' is not a number"},
      {"line beyond the longest", "0 1 0 0 0\n" + std::string(kMaxLineBytes + 1, ' ') + "\n",
       "in:2: line longer than 1048576 bytes"},
      {"last line beyond the longest", "0 1 0 0 0\n" + std::string(kMaxLineBytes + 1, ' '),
       "in:2: line longer than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SphereList l = parseSpheres(c.text, "in");
    // An error leaves no spheres at all, even when good lines came before the bad one.
    EXPECT_TRUE(l.spheres.empty());
    // rfind from position 0 can match only at the very start, so this is a prefix test and the
    // table may leave out the end of a message.
    EXPECT_EQ(l.error.rfind(c.message, 0), 0u) << l.error;
  }
}

// A scratch folder of this test, removed with its content.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sphere-reader-XXXXXX").string();
    // mkdtemp writes the final name over the Xs, so it needs the string's own writable buffer. On
    // failure path_ stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchDir() {
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::string operator/(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

TEST(SphereReader, FileReadInChunksGivesWhatTheWholeTextGives) {
  ScratchDir dir;
  const std::string path = dir / "spheres";
  // Between them the texts cover a missing final newline, an error after good lines, a line
  // exactly at the length limit, one a byte over it, and an empty file.
  const std::string texts[] = {
      "0 0.91 1.5 -2 3e2\n\n   \t\n1 0x1p-1 +4 .5 -1E-3\r\n2 1 0 0 0",
      "0 1 0 0 0\n1 1 0 0 0\n",
      "0 1 0 0 0\n\n2 1 0 0 0\n1 1 0 0 0\n",
      "0 1 0 0 0\n" + std::string(kMaxLineBytes, ' ') + "\n1 1 0 0 0\n",
      "0 1 0 0 0\n" + std::string(kMaxLineBytes + 1, ' ') + "\n1 1 0 0 0\n",
      "",
  };
  for (const std::string& text : texts) {
    std::ofstream(path, std::ios::binary) << text;
    // The path is passed as the source name so that both error messages start alike and can be
    // compared whole.
    SphereList whole = parseSpheres(text, path);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{1} << 16}) {
      if (chunk < 4096 && text.size() > 4096) continue;  // byte by byte only where that is quick
      SCOPED_TRACE(text.substr(0, 40) + " in chunks of " + std::to_string(chunk));
      SphereList read = readSphereFile(path, chunk);
      EXPECT_EQ(read.error, whole.error);
      ASSERT_EQ(read.spheres.size(), whole.spheres.size());
      for (std::size_t i = 0; i < read.spheres.size(); ++i) {
        EXPECT_EQ(read.spheres[i].index, whole.spheres[i].index);
        EXPECT_EQ(read.spheres[i].radius, whole.spheres[i].radius);
        EXPECT_EQ(read.spheres[i].z, whole.spheres[i].z);
      }
    }
  }
}

// A stream that goes on and on with one index repeated is refused at its
// second line, while its writer still holds it open: not once all of it is
// in memory (which for an endless stream is never).
TEST(SphereReader, BadLineEndsTheReadingOfAStreamThatGoesOn) {
  ScratchDir dir;
  const std::string fifo = dir / "spheres";
  // Opening a pipe for writing blocks until a reader opens it, which is why the writer needs a
  // thread of its own.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> readerDone{false}, writerGaveUp{false};
  std::thread writer([&] {
    int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string lines = "7 1 0 0 0\n7 1 0 0 0\n";
    if (::write(fd, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size())) writerGaveUp = true;
    // The deadline keeps a failure from hanging: if the reader waits for the end of the stream,
    // the writer closes the pipe after 10 seconds, which releases it, and writerGaveUp records the
    // failure.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!readerDone && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    writerGaveUp = writerGaveUp || !readerDone;
    ::close(fd);
  });
  SphereList list = readSphereFile(fifo);
  // Must be set before the join, or the writer would keep the pipe open until its deadline and
  // report that it gave up.
  readerDone = true;
  writer.join();
  EXPECT_FALSE(writerGaveUp) << "the reading waited for the end of the stream";
  EXPECT_EQ(list.error, fifo + ":2: index 7 is not greater than the previous index 7");
  EXPECT_TRUE(list.spheres.empty());
}

TEST(SphereReader, UnreadableFileIsAnError) {
  SphereList l = readSphereFile("/nonexistent/dir/x.spheres");
  EXPECT_NE(l.error.find("/nonexistent/dir/x.spheres: cannot read"), std::string::npos);
  // A directory can be opened for reading on POSIX systems although its bytes cannot be read, so
  // only the presence of an error is checked here, not its wording.
  EXPECT_NE(readSphereFile("/").error, "");
}

}  // namespace
}  // namespace surf
