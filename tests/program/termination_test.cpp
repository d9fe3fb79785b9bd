// A program ended from outside while a design is being saved leaves the old
// file as it was and nothing beside it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "files/channels.h"
#include "program/termination.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

TEST(Termination, ASaveUnderWayIsAbandonedWhenTheProgramIsEndedFromOutside) {
  for (int signal : {SIGHUP, SIGTERM}) {
    ScratchDirectory dir;
    WriteFile(dir / "design", "old\r\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallTerminationHandlers();
      Channels files;
      files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
      for (int i = 0; i < 100000; ++i) files.WriteRecord(1, {Double{0.25}});
      ::raise(signal);
      ::_exit(0); // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    EXPECT_EQ(ReadFile(dir / "design"), "old\r\n");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1) << "something was left beside the design file";
  }
}

TEST(Termination, ACompletedSaveIsNoLongerRemoved) {
  ScratchDirectory dir;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallTerminationHandlers();
    Channels files;
    files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
    files.WriteRecord(1, {Single{1}});
    files.CloseChannel(1);
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  EXPECT_EQ(ReadFile(dir / "design"), "1\r\n");
}

} // namespace
} // namespace vitraro
