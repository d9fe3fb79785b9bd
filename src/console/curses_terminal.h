// The real terminal: ncurses on the alternate screen, raw keys (Ctrl+C comes
// as a key), the 80x24 grid at the top left.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/terminal.h"

namespace vitraro {

class CursesTerminal : public Terminal {
public:
  // What ends the program when the terminal is found gone (its reads keep
  // failing); it does not return.
  using LostHandler = void (*)();

  // Starts ncurses. Fails with a message (and the caller exits with status 2)
  // when standard input is not a terminal or the terminal is under 80x24.
  static bool Usable(std::string& why);
  explicit CursesTerminal(LostHandler terminalLost);
  ~CursesTerminal() override;

  void Show(const Screen& screen, int row, int column) override;
  void Changed(const Screen& screen, int row, int column) override;
  bool FrameDue() const override;
  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void Bell() override;
  void PauseAndDiscardKeys() override;

  // What gives the terminal back should the program be ended from outside:
  // leaving the alternate screen, the cursor shown, plain characters.
  std::string RestoreText() const;
  // Leaves the alternate screen; safe to call more than once.
  void Restore();
  // True when the terminal shrank below 80x24 while running.
  bool TooSmall() const;

private:
  class Followers;
  Key Translate(int ch);
  // The key of a code read from ncurses; an Escape takes with it what
  // arrived together with it.
  Key KeyOfCode(int ch);
  void Draw(const Screen& screen, int row, int column);
  // Whether keys typed are waiting to be read.
  static bool InputWaiting();

  const Screen* last_ = nullptr;
  int lastRow_ = 1;
  int lastColumn_ = 1;
  std::uint64_t drawnVersion_ = ~std::uint64_t{0};
  // When the screen was last drawn, by the coarse monotonic clock (to the
  // system's tick): a computation asks after every evaluation whether a frame
  // is due, and the coarse clock answers that for a fraction of the cost.
  std::chrono::nanoseconds lastDraw_{};
  bool drawPending_ = false; // a screen shown while keys were waiting, not yet drawn
  LostHandler terminalLost_;
  bool active_ = false;
  int failedReads_ = 0;
};

} // namespace vitraro
