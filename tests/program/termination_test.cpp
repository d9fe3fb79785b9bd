// A program ended from outside while a design is being saved leaves the old
// file as it was and nothing beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "files/channels.h"
#include "model/check.h"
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

// Reads what the program shows until the text appears or the time is up.
bool ShowsWithin(int terminal, std::string_view text, std::chrono::seconds limit) {
  std::string shown;
  const auto end = std::chrono::steady_clock::now() + limit;
  while (shown.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd output{terminal, POLLIN, 0};
    if (::poll(&output, 1, static_cast<int>(left.count())) <= 0) continue;
    char bytes[4096];
    const ssize_t got = ::read(terminal, bytes, sizeof bytes);
    if (got <= 0) return false;
    shown.append(bytes, static_cast<std::size_t>(got));
  }
  return true;
}

TEST(Termination, ADialogueWhoseTerminalIsGoneEndsAsItsHangUpWould) {
  const char* binary = std::getenv("VITRARO_BINARY");
  if (!binary) GTEST_SKIP() << "VITRARO_BINARY names no program";
  // A terminal that is not the program's controlling terminal: closing it
  // sends no hang-up signal, and the program finds it gone by its reads.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const std::string side = ::ptsname(terminal);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setsid();
    const int tty = ::open(side.c_str(), O_RDWR | O_NOCTTY);
    if (tty < 0) ::_exit(100);
    const winsize size{24, 80, 0, 0};
    ::ioctl(tty, TIOCSWINSZ, &size);
    for (int fd : {0, 1, 2}) ::dup2(tty, fd);
    ::close(tty);
    ::close(terminal);
    ::setenv("TERM", "xterm", 1);
    ::execl(binary, binary, static_cast<char*>(nullptr));
    ::_exit(101);
  }
  EXPECT_TRUE(ShowsWithin(terminal, "old data", std::chrono::seconds(20)));
  ::close(terminal);
  int status = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end) ::usleep(10000);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    FAIL() << "the program stayed after its terminal went away";
  }
  ASSERT_EQ(ended, child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal: " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
}

// A broken invariant ends the program as well: the save under way is
// abandoned and the terminal given back before the message is written, so
// that the message stays in the shell's scrollback.
TEST(Termination, ABrokenInvariantGivesTheTerminalBackBeforeItsMessage) {
  ScratchDirectory dir, shown;
  WriteFile(dir / "design", "old\r\n");
  const std::string output = shown / "output";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::dup2(fd, STDERR_FILENO);
    InstallTerminationHandlers();
    SetTerminalRestoreText("[terminal given back]");
    Channels files;
    files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
    files.WriteRecord(1, {Double{0.25}});
    VITRARO_CHECK(files.IsOpen(2));
    ::_exit(0); // not reached
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  const std::string text = ReadFile(output);
  EXPECT_TRUE(text.starts_with("[terminal given back]")) << text;
  const std::string message = ": broken invariant: files.IsOpen(2)\n";
  EXPECT_NE(text.find("termination_test.cpp:" + std::to_string(__LINE__ - 10) + message), std::string::npos) << text;
  EXPECT_EQ(ReadFile(dir / "design"), "old\r\n");
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1) << "something was left beside the design file";
}

} // namespace
} // namespace vitraro
