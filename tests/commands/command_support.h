// Shared pieces of the command tests: a command run with its output and
// exit status, and designs saved to scratch files.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_line.h"
#include "files/design_file.h"
#include "support/scratch.h"

namespace vitraro::testing {

struct Outcome {
  int status = -1;
  std::string out, err;
};

inline Outcome RunCommand(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  Outcome o;
  o.status = RunCommandLine(arguments, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// Whether a file of that name exists.
inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// A file size limit of so many bytes while it lives: every write past it
// fails as a full disk would.
class SmallFileLimit {
public:
  explicit SmallFileLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~SmallFileLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

} // namespace vitraro::testing
