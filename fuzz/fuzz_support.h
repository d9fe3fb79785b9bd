// Shared pieces of the fuzz targets.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace vitraro::fuzz {

// The bytes as a file the channels can open by name, in memory.
class MemoryFile {
public:
  MemoryFile(const std::uint8_t* data, std::size_t size) {
    fd_ = ::memfd_create("vitraro-fuzz", 0);
    if (fd_ < 0) std::abort();
    std::size_t done = 0;
    while (done < size) {
      ssize_t n = ::write(fd_, data + done, size - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
    name_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  ~MemoryFile() { ::close(fd_); }
  const std::string& name() const { return name_; }

private:
  int fd_ = -1;
  std::string name_;
};

// Bytes that hold a design file, a NUL, then the text of a results file: the
// design as a file the loader opens, the results as text. No NUL: nothing.
class DesignAndResults {
public:
  DesignAndResults(const std::uint8_t* data, std::size_t size)
      : nul_(static_cast<const std::uint8_t*>(std::memchr(data, 0, size))),
        design_(data, nul_ ? static_cast<std::size_t>(nul_ - data) : 0) {
    if (nul_)
      results_ = std::string_view(reinterpret_cast<const char*>(nul_ + 1),
                                  size - static_cast<std::size_t>(nul_ + 1 - data));
  }
  bool Usable() const { return nul_ != nullptr; }
  const std::string& designName() const { return design_.name(); }
  std::string_view results() const { return results_; }

private:
  const std::uint8_t* nul_;
  MemoryFile design_;
  std::string_view results_;
};

// A value that reached the model must be a number.
inline void MustBeFinite(long double x) {
  if (!std::isfinite(x)) std::abort();
}

// An SVG document whose every number is finite: no "nan" or "inf" outside
// the texts it shows.
inline void MustHaveFiniteNumbers(std::string svg) {
  for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
    const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
    if (open == std::string::npos || close == std::string::npos) std::abort();
    svg.erase(open + 1, close - open - 1);
  }
  if (svg.find("nan") != std::string::npos || svg.find("inf") != std::string::npos) std::abort();
}

// A picture for a plain terminal: ASCII only, every line within the width.
inline void MustFitWidth(const std::string& text, std::size_t columns) {
  std::size_t width = 0;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\x1b') std::abort();
    width = c == '\n' ? 0 : width + 1;
    if (width > columns) std::abort();
  }
}

} // namespace vitraro::fuzz
