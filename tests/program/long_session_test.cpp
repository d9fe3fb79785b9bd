// Thousands of menu selections in one run leave memory and open files as
// they were: the menu is a loop and every operation closes what it opens.
#include <gtest/gtest.h>

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <string>

#include "program/fatal.h"
#include "program/program.h"
#include "support/dialogue.h"

namespace vitraro {
namespace {

// Types the same round of answers again and again, then Quit; it holds no
// growing script, so what grows is the program's.
class RoundsTerminal : public Terminal {
public:
  RoundsTerminal(std::string round, long rounds) : round_(std::move(round)), rounds_(rounds) {}
  void Show(const Screen&, int, int) override {}
  std::optional<Key> PollKey() override { return Next(); }
  Key WaitKey() override { return Next(); }
  void Bell() override {}
  void PauseAndDiscardKeys() override {}
  long RoundsDone() const { return done_; }

private:
  Key Next() {
    if (done_ >= rounds_) {
      const char quit[] = "12\r";
      return quit[std::min<std::size_t>(quitAt_++, 2)];
    }
    const Key k = round_[at_] == '\n' ? keys::kEnter : static_cast<unsigned char>(round_[at_]);
    if (++at_ == round_.size()) {
      at_ = 0;
      ++done_;
    }
    return k;
  }
  std::string round_;
  long rounds_;
  long done_ = 0;
  std::size_t at_ = 0;
  std::size_t quitAt_ = 0;
};

long OpenDescriptors() {
  long n = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++n;
    ::closedir(dir);
  }
  return n;
}

// Heap bytes in use, in KiB.
long HeapInUseKiB() { return static_cast<long>(::mallinfo2().uordblks / 1024); }

TEST(LongSession, MemoryAndOpenFilesStayFlatOverThousandsOfSelections) {
  testing::ScratchDirectory dir;
  const std::string results = dir / "results";
  const std::string design = dir / "design";
  // Rounds of: review (one page), change options to 0, change wavelengths
  // cancelled, a save, a focal-distance run.
  const std::string round = "5\n \n7\n0\n10\nx8\n" + design + "\n6\n" + results + "\n";

  auto measure = [&](long rounds, long& fds, long& kib) {
    RoundsTerminal terminal(round, rounds);
    Session s(terminal);
    testing::SizeNewDesign(s.design, 1);
    s.design.Wavelength(1) = 5.5e-7;
    s.design.RefractiveIndex(1, 1) = 1.5;
    s.design.CurvatureSamples(1, 0) = 0.1;
    s.design.CurvatureSamples(2, 0) = -0.1;
    s.design.DistanceSamples(1, 0) = 0.01;
    s.design.InputRayHeight = 0.001;
    try {
      MainMenu(s);
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(terminal.RoundsDone(), rounds);
    fds = OpenDescriptors();
    kib = HeapInUseKiB();
  };

  long fdsBefore = 0, kibBefore = 0, fdsAfter = 0, kibAfter = 0;
  measure(300, fdsBefore, kibBefore);
  measure(3000, fdsAfter, kibAfter);
  EXPECT_EQ(fdsAfter, fdsBefore);
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps freed memory in quarantine and has its own heap;
  // there LeakSanitizer watches for memory that is never given back.
  (void)kibBefore, (void)kibAfter;
#else
  // Ten times the selections may not cost more than a little noise.
  EXPECT_LT(kibAfter - kibBefore, 64) << kibBefore << " KiB in use after 300 rounds, " << kibAfter << " after 3000";
#endif
  EXPECT_EQ(testing::ReadFile(results).size(), std::string("9.830508E-02\r\n").size());
}

} // namespace
} // namespace vitraro
