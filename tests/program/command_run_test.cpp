// A command's standard output checked: text that cannot be written is a
// failure with its reason, never a success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_support.h"
#include "program/command_run.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;

struct Ended {
  int status;
  std::string err;
};

Ended RunTo(int fd, const std::vector<std::string>& arguments) {
  std::ostringstream err;
  const int status = RunCommands(arguments, fd, err);
  return {status, err.str()};
}

// Every byte of an output far longer than one block reaches the file, and
// what the command says is what it says to any stream.
TEST(CommandRun, TheWholeOutputReachesItsDescriptor) {
  ScratchDirectory dir;
  const std::string path = dir / "out";
  const testing::Outcome expected = testing::RunCommand({"glasses"});
  ASSERT_EQ(expected.status, 0);
  ASSERT_GT(expected.out.size(), 40000U);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const Ended run = RunTo(fd, {"glasses"});
  ::close(fd);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFile(path), expected.out);
}

// A full device or a descriptor that is not open: one line with the
// system's reason, status 1, for a command's text, its help or the version.
TEST(CommandRun, AnOutputThatCannotBeWrittenIsReportedWithItsReason) {
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  int closed[2];
  ASSERT_EQ(::pipe(closed), 0);
  ::close(closed[0]);
  ::close(closed[1]);
  const struct {
    int fd;
    std::vector<std::string> arguments;
    const char* reason;
  } cases[] = {
      {full, {"glasses"}, "No space left on device"},        {full, {"glasses", "N-BK7"}, "No space left on device"},
      {full, {"help", "info"}, "No space left on device"},   {full, {"--version"}, "No space left on device"},
      {closed[1], {"glasses", "F2"}, "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    const Ended run = RunTo(c.fd, c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments[0];
    EXPECT_EQ(run.err, std::string("vitraro: cannot write to standard output: ") + c.reason + "\n");
  }
  ::close(full);
  // std::cout is given back as it was.
  EXPECT_TRUE(std::cout.good());
}

// A pipe whose reader has gone (`| head`) ends the command with status 1 and
// no message: the reader took what it wanted.
TEST(CommandRun, APipeWhoseReaderHasGoneEndsTheCommandQuietly) {
  const auto before = std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  const Ended run = RunTo(ends[1], {"glasses"});
  ::close(ends[1]);
  std::signal(SIGPIPE, before);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
}

} // namespace
} // namespace vitraro
