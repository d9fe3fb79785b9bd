#include "console/channels.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "console/exit_guard.h"
#include "console/number_text.h"
#include "console/run_time_error.h"
#include "console/terminal.h"

extern char** environ;

namespace vitraro {

namespace {

// Characters of one file item kept for its value: far beyond any number's
// digits, so that a file without separators cannot fill the memory.
constexpr std::size_t kLongestItem = 4096;

bool DirectoryOfExists(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string dir = slash == 0 ? "/" : name.substr(0, slash);
  struct stat st{};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DirectoryOf(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

[[noreturn]] void Fail(int error, const std::string& name, bool reading,
                       SourcePlace where = SourcePlace::current()) {
  throw RunTimeError(FileErrorMessage(error, name, reading), where);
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

bool IsPrinterName(const std::string& name) {
  std::string device;
  for (char c : name) device.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  if (!device.empty() && device.back() == ':') device.pop_back();
  return device == "PRN" || device == "LPT1" || device == "LPT2" || device == "LPT3";
}

std::string FileErrorMessage(int error, const std::string& name, bool reading) {
  switch (error) {
  case ENOENT: {
    if (!DirectoryOfExists(name)) return "Path not found";
    // A link that points into a directory that is not there.
    char target[PATH_MAX];
    const ssize_t length = ::readlink(name.c_str(), target, sizeof target - 1);
    if (length > 0) {
      target[length] = '\0';
      std::string pointed = target;
      if (pointed[0] != '/') pointed = DirectoryOf(name) + "/" + pointed;
      if (!DirectoryOfExists(pointed)) return "Path not found";
    }
    // The directory is there but takes no new file (such as /proc).
    return reading ? "File not found" : "Path/File access error";
  }
  case ENOTDIR:
    return "Path not found";
  case EACCES:
  case EPERM:
  case EROFS:
  case EISDIR:
  case ETXTBSY:
  case EEXIST:
    return "Path/File access error";
  case ENAMETOOLONG:
  case EINVAL:
  case EILSEQ:
  case ELOOP:
    return "Bad file name";
  case EMFILE:
  case ENFILE:
    return "Too many files";
  case ENOSPC:
  case EFBIG:
  case EDQUOT:
    return "Disk full";
  case ENXIO:
  case ENODEV:
    return "Device unavailable";
  case ETIMEDOUT:
    return "Device timeout";
  default:
    return "Device I/O error";
  }
}

struct Channels::File {
  std::string name;
  bool reading = false;
  int fd = -1;
  // Writing to the printer: the lp process reading the other end of fd, and
  // how long it may take to finish once the text is written.
  pid_t printer = -1;
  std::chrono::milliseconds printerTimeLimit{0};
  // Writing a whole file: the file being written and the one it replaces.
  std::string temporary;
  std::string target;
  int channel = 0;
  // Written to the terminal the screen is shown on.
  bool terminal = false;
  std::string out;
  // Reading.
  std::string in;
  std::size_t at = 0;
  bool endOfFile = false;
  int line = 1;     // the line of the read position
  int itemLine = 0; // the line on which the last item began

  ~File() {
    if (fd >= 0) ::close(fd);
    if (!temporary.empty()) {
      ::unlink(temporary.c_str());
      ForgetUnfinishedFile(channel);
    }
    if (printer > 0) (void)WaitForPrinter();
  }

  // Waits for lp to finish (its standard input closed first), a minute at
  // most: "" when it ended with status 0, else the device error.
  std::string WaitForPrinter() {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + printerTimeLimit;
    int status = 0;
    pid_t done;
    while ((done = ::waitpid(printer, &status, WNOHANG)) == 0 || (done < 0 && errno == EINTR)) {
      if (steady_clock::now() > deadline) {
        ::kill(printer, SIGKILL);
        while (::waitpid(printer, &status, 0) < 0 && errno == EINTR) {
        }
        printer = -1;
        return "Device timeout";
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    printer = -1;
    return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "" : "Device fault";
  }

  void Flush() {
    std::size_t done = 0;
    while (done < out.size()) {
      ssize_t n = WriteHoldingBackSigpipe(fd, out.data() + done, out.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        out.clear();
        if (printer > 0) throw RunTimeError("Device fault");
        Fail(error, name, false);
      }
      done += static_cast<std::size_t>(n);
    }
    out.clear();
  }

  void Append(std::string_view text) {
    out.append(text);
    if (out.size() >= 1 << 16) Flush();
  }

  // The next character of the file, without taking it; -1 at the end.
  int Peek() {
    if (at == in.size() && !endOfFile) {
      in.erase(0, at);
      at = 0;
      char buffer[1 << 16];
      for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, name, true);
        if (n == 0) endOfFile = true;
        in.append(buffer, static_cast<std::size_t>(n));
        break;
      }
    }
    return at < in.size() ? static_cast<unsigned char>(in[at]) : -1;
  }
  void Take() { ++at; }

  // Like Peek, but a line feed that does not follow a carriage return is
  // dropped: it separates nothing.
  int PeekDroppingLoneLineFeeds() {
    int c;
    while ((c = Peek()) == '\n') {
      Take();
      ++line;
    }
    return c;
  }
  // Takes a carriage return and the line feed right after it.
  void TakeLineEnd() {
    Take();
    if (Peek() == '\n') Take();
    ++line;
  }
};

Channels::Channels() = default;
Channels::~Channels() { CloseAll(); }

Channels::File& Channels::Open(int channel) {
  if (channel < 1 || channel > kChannels || !files_[channel]) throw RunTimeError("Bad file number");
  return *files_[channel];
}

bool Channels::IsOpen(int channel) const {
  return channel >= 1 && channel <= kChannels && files_[channel] != nullptr;
}

void Channels::OpenForReading(const std::string& name, int channel) {
  if (channel < 1 || channel > kChannels) throw RunTimeError("Bad file number");
  if (files_[channel]) throw RunTimeError("File already open");
  if (name.empty()) throw RunTimeError("Bad file name");
  auto file = std::make_unique<File>();
  file->name = name;
  file->reading = true;
  // Opened without waiting (a pipe with no writer would hold the program);
  // only a plain file is read: a device or a pipe may never end.
  file->fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file->fd < 0) Fail(errno, name, true);
  struct stat st{};
  if (::fstat(file->fd, &st) != 0 || !S_ISREG(st.st_mode)) Fail(EISDIR, name, true);
  ::fcntl(file->fd, F_SETFL, ::fcntl(file->fd, F_GETFL) & ~O_NONBLOCK);
  files_[channel] = std::move(file);
}

void Channels::OpenForWriting(const std::string& name, int channel, Replacement replacement) {
  if (channel < 1 || channel > kChannels) throw RunTimeError("Bad file number");
  if (files_[channel]) throw RunTimeError("File already open");
  if (name.empty()) throw RunTimeError("Bad file name");
  auto file = std::make_unique<File>();
  file->name = name;
  if (IsPrinterName(name)) {
    OpenPrinter(*file);
    files_[channel] = std::move(file);
    return;
  }

  struct stat st{};
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) Fail(EISDIR, name, false);
  struct stat link{};
  const bool danglingLink = !exists && ::lstat(name.c_str(), &link) == 0;
  // A device, a pipe or anything else that is not a plain file is written
  // directly; so is every file meant to keep what was written, a link that
  // points nowhere yet, and a file in a directory that takes no new file.
  if (replacement == Replacement::WholeFile && (!exists || S_ISREG(st.st_mode)) && !danglingLink &&
      (!exists || ::access(DirectoryOf(name).c_str(), W_OK | X_OK) == 0)) {
    std::string target = name;
    if (exists) {
      if (::access(name.c_str(), W_OK) != 0) Fail(errno, name, false);
      char resolved[PATH_MAX];
      if (::realpath(name.c_str(), resolved)) target = resolved;
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && file->fd < 0; ++attempt) {
      // A short name of its own, so that any name the system takes can be saved.
      std::string temporary = DirectoryOf(target) + "/.vitraro-" + std::to_string(random() % 1000000);
      // Should the program be ended from outside, this file goes too: the
      // ending signals wait until the file is known to be unfinished.
      sigset_t ending, before;
      sigemptyset(&ending);
      for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) sigaddset(&ending, signal);
      ::sigprocmask(SIG_BLOCK, &ending, &before);
      file->fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      const int error = errno;
      if (file->fd >= 0) {
        file->temporary = temporary;
        file->channel = channel;
        RegisterUnfinishedFile(channel, temporary);
      }
      ::sigprocmask(SIG_SETMASK, &before, nullptr);
      if (file->fd < 0 && error != EEXIST) Fail(error, name, false);
    }
    if (file->fd < 0) Fail(EEXIST, name, false);
    if (exists) (void)::fchmod(file->fd, mode);
    file->target = target;
  } else {
    // Opened without waiting: a pipe that nobody reads is a device that is
    // not there.
    file->fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (file->fd < 0) Fail(errno, name, false);
    ::fcntl(file->fd, F_SETFL, ::fcntl(file->fd, F_GETFL) & ~O_NONBLOCK);
    // Text written to the terminal itself passes under the screen's display.
    if (::isatty(file->fd)) file->terminal = true;
  }
  files_[channel] = std::move(file);
}

void Channels::OpenPrinter(File& file) {
  // lp reads the text from a pipe; its own messages (the request id) must not
  // reach the screen.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw RunTimeError("Device unavailable");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, pipeDefault;
  sigemptyset(&none);
  sigemptyset(&pipeDefault);
  sigaddset(&pipeDefault, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &pipeDefault);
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
    throw RunTimeError("Device unavailable");
  }
  file.fd = ends[1];
  file.printer = pid;
  file.printerTimeLimit = printerTimeLimit_;
}

void Channels::CloseChannel(int channel) {
  File& file = Open(channel);
  // Whatever fails here, the channel is closed: the file object goes with it.
  std::unique_ptr<File> owned = std::move(files_[channel]);
  if (!file.reading) {
    file.Flush();
    if (!file.temporary.empty()) {
      if (::fsync(file.fd) != 0) Fail(errno, file.name, false);
    }
    const int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && file.printer < 0) Fail(errno, file.name, false);
    if (file.terminal) NoteScreenDisturbed();
    if (file.printer > 0) {
      const std::string fault = file.WaitForPrinter();
      if (!fault.empty()) throw RunTimeError(fault);
    }
    if (!file.temporary.empty()) {
      if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) Fail(errno, file.name, false);
      file.temporary.clear();
      ForgetUnfinishedFile(channel);
    }
  }
}

void Channels::CloseAll() {
  for (auto& file : files_) {
    if (!file) continue;
    if (!file->reading && file->temporary.empty()) {
      try {
        file->Flush();
      } catch (const RunTimeError&) {
        // The failure being reported already stands for this file.
      }
    }
    if (file->terminal) NoteScreenDisturbed();
    file.reset(); // a file written whole is abandoned: the old one stays
  }
}

void Channels::WriteRecord(int channel, std::initializer_list<Number> numbers) {
  File& file = Open(channel);
  if (file.reading) throw RunTimeError("Bad file mode");
  bool first = true;
  for (const Number& n : numbers) {
    if (!first) file.Append(",");
    first = false;
    std::visit([&](auto x) { file.Append(WriteForm(x)); }, n);
  }
  file.Append("\r\n");
}

void Channels::PrintRecord(int channel, std::initializer_list<Item> items, bool lineEnd) {
  File& file = Open(channel);
  if (file.reading) throw RunTimeError("Bad file mode");
  for (const Item& item : items) {
    std::visit(
        [&](auto x) {
          if constexpr (std::is_same_v<decltype(x), std::string_view>)
            file.Append(x);
          else
            file.Append(PrintForm(x));
        },
        item);
  }
  if (lineEnd) file.Append("\r\n");
}

Value Channels::ReadNumber(int channel, ValueKind kind) {
  File& file = Open(channel);
  if (!file.reading) throw RunTimeError("Bad file mode");
  int c;
  while ((c = file.PeekDroppingLoneLineFeeds()) == ' ') file.Take();
  if (c < 0) throw RunTimeError("Input past end of file");
  file.itemLine = file.line;
  std::string item;
  while ((c = file.PeekDroppingLoneLineFeeds()) >= 0 && c != ',' && c != ' ' && c != '\r') {
    if (item.size() < kLongestItem) item.push_back(static_cast<char>(c));
    file.Take();
  }
  while ((c = file.PeekDroppingLoneLineFeeds()) == ' ') file.Take();
  if (c == ',')
    file.Take();
  else if (c == '\r')
    file.TakeLineEnd();
  return LeadingNumber(item, kind);
}

int Channels::LineOfLastItem(int channel) { return Open(channel).itemLine; }

} // namespace vitraro
