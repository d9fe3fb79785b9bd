#include "files/unfinished_files.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace vitraro {

namespace {

// Fixed buffers only: the signal handler reads them.
constexpr int kPlaces = 8;
struct UnfinishedFile {
  char path[PATH_MAX];
  volatile sig_atomic_t used;
};
UnfinishedFile unfinished[kPlaces];

} // namespace

int RegisterUnfinishedFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int place = 0; place < kPlaces; ++place) {
    if (unfinished[place].used) continue;
    std::memcpy(unfinished[place].path, path.c_str(), path.size() + 1);
    unfinished[place].used = 1;
    return place;
  }
  return -1;
}

void ForgetUnfinishedFile(int place) {
  if (place >= 0 && place < kPlaces) unfinished[place].used = 0;
}

void RemoveUnfinishedFiles() {
  for (auto& f : unfinished)
    if (f.used) ::unlink(f.path);
}

} // namespace vitraro
