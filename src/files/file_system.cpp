#include "files/file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <random>
#include <thread>

#include "files/unfinished_files.h"
#include "model/run_time_error.h"

extern char** environ;

namespace vitraro {

namespace {

std::atomic<bool> terminalWritten{false};

bool DirectoryOfExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string dir = slash == 0 ? "/" : name.substr(0, slash);
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

// Writes with SIGPIPE held back, so that a reader that has gone away (the
// printer's lp, a pipe) is the error EPIPE and does not end the program.
ssize_t WriteHoldingBackSigpipe(int fd, const char* data, std::size_t size) {
  sigset_t sigpipe, before, pending;
  sigemptyset(&sigpipe);
  sigaddset(&sigpipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &sigpipe, &before);
  sigpending(&pending);
  const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
  const ssize_t n = ::write(fd, data, size);
  const int error = errno;
  if (n < 0 && error == EPIPE && !alreadyPending) {
    const timespec noWait{};
    (void)sigtimedwait(&sigpipe, nullptr, &noWait);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = error;
  return n;
}

} // namespace

void NoteTerminalWritten() { terminalWritten = true; }
bool TakeTerminalWritten() { return terminalWritten.exchange(false); }

bool IsPrinterName(const std::string& name) {
  std::string device;
  for (char c : name) device.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  if (!device.empty() && device.back() == ':') device.pop_back();
  return device == "PRN" || device == "LPT1" || device == "LPT2" || device == "LPT3";
}

ErrorKind FileErrorKind(int error, const std::string& name, bool reading) {
  switch (error) {
  case ENOENT: {
    if (!DirectoryOfExists(name)) return ErrorKind::PathNotFound;
    // A link that points into a directory that is not there.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), target, sizeof target - 1);
    if (length > 0) {
      target[length] = '\0';
      std::string pointed = target;
      if (pointed[0] != '/') pointed = DirectoryOf(name) + "/" + pointed;
      if (!DirectoryOfExists(pointed)) return ErrorKind::PathNotFound;
    }
    // The directory is there but takes no new file (such as /proc).
    return reading ? ErrorKind::FileNotFound : ErrorKind::PathFileAccessError;
  }
  case ENOTDIR:
    return ErrorKind::PathNotFound;
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY:
  case EEXIST:
    return ErrorKind::PathFileAccessError;
  case ENAMETOOLONG:
  case EINVAL:
  case EILSEQ:
  case ELOOP:
    return ErrorKind::BadFileName;
  case EMFILE:
  case ENFILE:
    return ErrorKind::TooManyFiles;
  case ENOSPC:
  case EFBIG:
  case EDQUOT:
    return ErrorKind::DiskFull;
  case ENXIO:
  case ENODEV:
    return ErrorKind::DeviceUnavailable;
  case ETIMEDOUT:
    return ErrorKind::DeviceTimeout;
  default:
    return ErrorKind::DeviceIOError;
  }
}

namespace {

// The folder the file would be made in, when it is missing, is no folder
// or takes no new file.
std::string WhyNoNewFile(const std::string& name) {
  const std::string dir = DirectoryOf(name);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "there is no folder " + dir;
  if (!S_ISDIR(st.st_mode)) return dir + " is not a folder";
  if (::access(dir.c_str(), W_OK) != 0)
    return errno == EROFS ? "the file system is read-only" : "no permission to make a file in " + dir;
  return "";
}

} // namespace

std::string WhyNotOpened(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? WhyNoNewFile(name) : "";
  if (S_ISDIR(st.st_mode)) return "it is a folder, not a file";
  const bool readable = ::access(name.c_str(), R_OK) == 0;
  const bool writable = ::access(name.c_str(), W_OK) == 0;
  if (!writable && errno == EROFS) return "the file system is read-only";
  if (!readable && !writable) return "no permission to read or write it";
  if (!readable) return "no permission to read it";
  if (!writable) return "no permission to write it";
  return "";
}

void RaiseFileError(int error, const std::string& name, bool reading, SourcePlace where) {
  throw RunTimeError(FileErrorKind(error, name, reading), where);
}

InputFile::InputFile(const std::string& name) : name_(name) {
  // Opened without waiting (a pipe with no writer would hold the program);
  // only a plain file is read: a device or a pipe may never end.
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) RaiseFileError(errno, name, true);
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    RaiseFileError(EISDIR, name, true);
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseFileError(errno, name_, true);
    return static_cast<std::size_t>(n);
  }
}

std::string ReadWholeFile(const std::string& name) {
  InputFile file(name);
  return *ReadWhole(file);
}

OutputFile::OutputFile(const std::string& name, Replacement replacement, std::chrono::milliseconds printerTimeLimit)
    : name_(name), printerTimeLimit_(printerTimeLimit) {
  if (IsPrinterName(name)) {
    OpenPrinter();
    return;
  }

  struct stat st {};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) RaiseFileError(EISDIR, name, false);
  struct stat link {};
  const bool danglingLink = !exists && ::lstat(name.c_str(), &link) == 0;
  // A device, a pipe or anything else that is not a plain file is written
  // directly; so is every file meant to keep what was written, a link that
  // points nowhere yet, and a file in a directory that takes no new file.
  if (replacement == Replacement::WholeFile && (!exists || S_ISREG(st.st_mode)) && !danglingLink &&
      (!exists || ::access(DirectoryOf(name).c_str(), W_OK | X_OK) == 0)) {
    std::string target = name;
    if (exists) {
      if (::access(name.c_str(), W_OK) != 0) RaiseFileError(errno, name, false);
      char resolved[PATH_MAX];
      if (::realpath(name.c_str(), resolved)) target = resolved;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      // A short name of its own, so that any name the system takes can be saved.
      std::string temporary = DirectoryOf(target) + "/.vitraro-" + std::to_string(random() % 1000000);
      // Should the program be ended from outside, this file goes too: the
      // ending signals wait until the file is known to be unfinished.
      sigset_t ending, before;
      sigemptyset(&ending);
      for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&ending, signal);
      ::sigprocmask(SIG_BLOCK, &ending, &before);
      fd_ = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      const int error = errno;
      if (fd_ >= 0) {
        temporary_ = temporary;
        unfinished_ = RegisterUnfinishedFile(temporary);
      }
      ::sigprocmask(SIG_SETMASK, &before, nullptr);
      if (fd_ < 0 && error != EEXIST) RaiseFileError(error, name, false);
    }
    if (fd_ < 0) RaiseFileError(EEXIST, name, false);
    if (exists) (void)::fchmod(fd_, mode);
    target_ = target;
  } else {
    // Opened without waiting: a pipe that nobody reads is a device that is
    // not there.
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd_ < 0) RaiseFileError(errno, name, false);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    // Text written to the terminal itself passes under the screen's display.
    if (::isatty(fd_)) terminal_ = true;
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (terminal_) NoteTerminalWritten();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetUnfinishedFile(unfinished_);
  }
  if (printer_ > 0) (void)WaitForPrinter();
}

void OutputFile::OpenPrinter() {
  // lp reads the text from a pipe; its own messages (the request id) must not
  // reach the screen.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw RunTimeError(ErrorKind::DeviceUnavailable);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // lp gets the signals this program ignores back as a program has them.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char command[] = "lp";
  char* argv[] = {command, nullptr};
  pid_t pid = -1;
  const int error = ::posix_spawnp(&pid, "lp", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[0]);
  if (error != 0) {
    ::close(ends[1]);
    throw RunTimeError(ErrorKind::DeviceUnavailable);
  }
  fd_ = ends[1];
  printer_ = pid;
}

// Waits for lp to finish (its standard input closed first), its time limit
// at most: nothing when it ended with status 0, else the device error.
std::optional<ErrorKind> OutputFile::WaitForPrinter() {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + printerTimeLimit_;
  int status = 0;
  pid_t done;
  while ((done = ::waitpid(printer_, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
    if (steady_clock::now() > deadline) {
      ::kill(printer_, SIGKILL);
      while (::waitpid(printer_, &status, 0) < 0 && errno == EINTR) {
      }
      printer_ = -1;
      return ErrorKind::DeviceTimeout;
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
  printer_ = -1;
  if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
  return ErrorKind::DeviceFault;
}

void OutputFile::Write(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = WriteHoldingBackSigpipe(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      if (printer_ > 0) throw RunTimeError(ErrorKind::DeviceFault);
      RaiseFileError(error, name_, false);
    }
    done += static_cast<std::size_t>(n);
  }
}

void OutputFile::Finish() {
  if (!temporary_.empty()) {
    if (::fsync(fd_) != 0) RaiseFileError(errno, name_, false);
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && printer_ < 0) RaiseFileError(errno, name_, false);
  if (terminal_) {
    NoteTerminalWritten();
    terminal_ = false;
  }
  if (printer_ > 0) {
    if (const std::optional<ErrorKind> fault = WaitForPrinter()) throw RunTimeError(*fault);
  }
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) RaiseFileError(errno, name_, false);
    temporary_.clear();
    ForgetUnfinishedFile(unfinished_);
  }
}

} // namespace vitraro
