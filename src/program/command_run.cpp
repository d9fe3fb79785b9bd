#include "program/command_run.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <vector>

#include "commands/command_line.h"

namespace vitraro {

namespace {

// Standard output as a buffer over its descriptor that keeps the first error
// the system gives for it. Once a write has failed the rest is dropped: the
// command runs on (its files are written as they would be) and the error is
// reported at its end.
class CheckedOutput : public std::streambuf {
public:
  CheckedOutput(int fd, bool lineByLine) : fd_(fd), lineByLine_(lineByLine), buffer_(8192) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;
  ~CheckedOutput() override { Drain(); }

  // The first error number met, 0 while every byte has been written.
  int Error() const { return error_; }

protected:
  int_type overflow(int_type ch) override {
    if (!Drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    if (lineByLine_ && traits_type::to_char_type(ch) == '\n' && !Drain()) return traits_type::eof();
    return ch;
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::streamsize put = std::streambuf::xsputn(s, n);
    if (lineByLine_ && std::memchr(s, '\n', static_cast<std::size_t>(put)) && !Drain()) return 0;
    return put;
  }

  int sync() override { return Drain() ? 0 : -1; }

private:
  // Writes what the buffer holds; false once an error has been met.
  bool Drain() {
    const char* at = pbase();
    const char* const end = pptr();
    while (error_ == 0 && at < end) {
      const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(end - at));
      if (n >= 0) {
        at += n;
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // An output left in non-blocking mode by whoever opened it: wait
        // until it takes more.
        pollfd ready{fd_, POLLOUT, 0};
        ::poll(&ready, 1, -1);
      } else if (errno != EINTR) {
        error_ = errno;
      }
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0;
  }

  int fd_;
  bool lineByLine_;
  std::vector<char> buffer_;
  int error_ = 0;
};

// std::cout written through the buffer while it lives.
class CoutThrough {
public:
  explicit CoutThrough(std::streambuf& buffer) : before_(std::cout.rdbuf(&buffer)) {}
  CoutThrough(const CoutThrough&) = delete;
  CoutThrough& operator=(const CoutThrough&) = delete;
  ~CoutThrough() {
    std::cout.rdbuf(before_);
    std::cout.clear();
  }

private:
  std::streambuf* before_;
};

} // namespace

int RunCommands(const std::vector<std::string>& arguments, int output, std::ostream& err) {
  CheckedOutput buffer(output, ::isatty(output) == 1);
  int status = kCommandDone;
  {
    const CoutThrough through(buffer);
    status = RunCommandLine(arguments, std::cout, err);
    // The last of the text, even where a failed write has left std::cout
    // refusing to flush.
    buffer.pubsync();
  }
  const int error = buffer.Error();
  if (error == 0) return status;
  if (error != EPIPE) err << "vitraro: cannot write to standard output: " << std::strerror(error) << "\n";
  return kCommandRefused;
}

} // namespace vitraro
