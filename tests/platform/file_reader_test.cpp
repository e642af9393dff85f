// Reading a whole small file with a bound on its size.
#include "platform/file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace velmora {
namespace {

using support::TempDir;
using support::WriteAll;

TEST(FileReader, ReadsWhatIsThereAndSaysWhyNot) {
  TempDir dir;
  WriteAll(dir.file("movie.ANH"), "1,2,3,4,1,0,\"\",1\r\n");
  WriteAll(dir.file("empty.ANH"), "");
  WriteAll(dir.file("big.ANH"), std::string(2048, 'x'));
  ::mkfifo(dir.file("lonely.fifo").c_str(), 0600);
  // Both outcomes share one table: bytesOrReason is the expected content when read is true,
  // otherwise the expected error text.
  const struct {
    std::string path;
    bool read;
    std::string bytesOrReason;
  } cases[] = {
      {dir.file("movie.ANH"), true, "1,2,3,4,1,0,\"\",1\r\n"},
      {dir.file("empty.ANH"), true, ""},
      {dir.file("big.ANH"), false, "larger than 0 MB"},
      {dir.file("none.ANH"), false, "No such file or directory"},
      {dir.path().string(), false, "Is a directory"},
      {"/dev/zero", false, "larger than 0 MB"},
      {dir.file("lonely.fifo"), false, "nothing writes to the FIFO"},
  };
  for (const auto& c : cases) {
    std::string bytes;
    std::string reason;
    // The limit of 1024 bytes shows as 0 MB in the reason. /dev/zero never ends, so only a bound
    // kept while reading stops it, and the FIFO without a writer must fail rather than block.
    EXPECT_EQ(ReadWholeFile(c.path, 1024, bytes, reason), c.read) << c.path;
    EXPECT_EQ(c.read ? bytes : reason, c.bytesOrReason) << c.path;
    if (!c.read) {
      // A refused read hands back no partial content, even for the 2048-byte file.
      EXPECT_EQ(bytes, "") << c.path;
    }
  }
}

TEST(FileReader, ReadsAFifoAsTheStreamItIs) {
  TempDir dir;
  const std::string fifo = dir.file("pipe.ANH");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO to write blocks until a reader opens it, hence the second thread.
  std::thread writer([&] { WriteAll(fifo, "streamed"); });
  std::string bytes;
  std::string reason;
  // EXPECT, not ASSERT: returning before the join would destroy a joinable thread and end the
  // whole program.
  EXPECT_TRUE(ReadWholeFile(fifo, 1024, bytes, reason)) << reason;
  writer.join();
  EXPECT_EQ(bytes, "streamed");
}

}  // namespace
}  // namespace velmora
