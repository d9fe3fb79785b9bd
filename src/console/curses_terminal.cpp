#include "console/curses_terminal.h"

#include <curses.h>
#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>
#include <thread>

#include "files/file_system.h"

namespace vitraro {

namespace {
// Output is shown at most this often while the program computes.
constexpr auto kFrame = std::chrono::milliseconds(33);

std::chrono::nanoseconds CoarseNow() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// ncurses returns Escape followed by the byte b (Alt and that key) as the
// code kAltCodes + b.
constexpr int kAltCodes = 0x4000;

// Tells ncurses Escape and a byte as one Alt key, for every byte whose
// sequence is neither a key nor the start of a key of the terminal's
// description (Escape [ and Escape O start cursor and function keys).
void DefineAltKeys() {
  for (int byte = 1; byte < 128; ++byte) {
    if (byte == 27) continue;
    const char sequence[] = {'\033', static_cast<char>(byte), '\0'};
    if (key_defined(sequence) == 0) define_key(sequence, kAltCodes + byte);
  }
}
} // namespace

// What ncurses has already read or can read at once after an Escape: it
// waited ESCDELAY for the byte after the Escape, and the rest of a control
// sequence comes in the same write.
class CursesTerminal::Followers : public EscapeFollowers {
public:
  explicit Followers(CursesTerminal& terminal) : terminal_(terminal) {}
  std::optional<Key> Take() override {
    nodelay(stdscr, TRUE);
    const int ch = wgetch(stdscr);
    nodelay(stdscr, FALSE);
    if (ch == ERR) return std::nullopt;
    if (ch == KEY_RESIZE) {
      // A resize is no part of a key; the key loop redraws for it.
      ungetch(ch);
      return std::nullopt;
    }
    last_ = ch;
    return terminal_.Translate(ch);
  }
  void PutBack() override { ungetch(last_); }

private:
  CursesTerminal& terminal_;
  int last_ = ERR;
};

bool CursesTerminal::Usable(std::string& why) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    why = "vitraro needs a terminal: standard input and output must be a terminal";
    return false;
  }
  return true;
}

CursesTerminal::CursesTerminal(LostHandler terminalLost) : terminalLost_(terminalLost) {
  if (!std::getenv("ESCDELAY")) ::setenv("ESCDELAY", "25", 1);
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  DefineAltKeys();
  intrflush(stdscr, FALSE);
  active_ = true;
  wclear(stdscr);
  wrefresh(stdscr);
}

CursesTerminal::~CursesTerminal() { Restore(); }

std::string CursesTerminal::RestoreText() const {
  std::string restore;
  for (const char* capability : {"rmcup", "cnorm", "sgr0"}) {
    const char* text = tigetstr(const_cast<char*>(capability));
    if (text && text != reinterpret_cast<const char*>(-1)) restore += text;
  }
  return restore;
}

void CursesTerminal::Restore() {
  if (!active_) return;
  active_ = false;
  endwin();
}

bool CursesTerminal::TooSmall() const { return LINES < Screen::kRows || COLS < Screen::kColumns; }

void CursesTerminal::Draw(const Screen& screen, int row, int column) {
  if (TakeTerminalWritten()) clearok(curscr, TRUE);
  for (int r = 1; r <= Screen::kRows; ++r) {
    const std::string text = screen.RowText(r);
    mvaddnstr(r - 1, 0, text.c_str(), Screen::kColumns);
  }
  // A cursor at the right edge is shown on the last column.
  wmove(stdscr, row - 1, std::min(column, Screen::kColumns) - 1);
  wrefresh(stdscr);
  drawnVersion_ = screen.Version();
  lastDraw_ = CoarseNow();
  drawPending_ = false;
}

void CursesTerminal::Show(const Screen& screen, int row, int column) {
  last_ = &screen;
  lastRow_ = row;
  lastColumn_ = column;
  // A key typed ahead changes the screen before anyone could read it: the
  // screen is drawn once the program waits with nothing typed, or when a
  // frame is due (a long paste still shows its progress).
  if (InputWaiting() && !FrameDue()) {
    drawPending_ = true;
    return;
  }
  Draw(screen, row, column);
}

bool CursesTerminal::InputWaiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

void CursesTerminal::Changed(const Screen& screen, int row, int column) {
  last_ = &screen;
  lastRow_ = row;
  lastColumn_ = column;
  if (screen.Version() == drawnVersion_) return;
  if (CoarseNow() - lastDraw_ < kFrame) return;
  Draw(screen, row, column);
}

bool CursesTerminal::FrameDue() const { return CoarseNow() - lastDraw_ >= kFrame; }

Key CursesTerminal::Translate(int ch) {
  switch (ch) {
  case KEY_ENTER:
    return keys::kEnter;
  case KEY_BACKSPACE:
    return keys::kBackspace;
  case KEY_DC:
    return keys::kDelete;
  case KEY_LEFT:
    return keys::kLeft;
  case KEY_RIGHT:
    return keys::kRight;
  case KEY_UP:
    return keys::kUp;
  case KEY_DOWN:
    return keys::kDown;
  case KEY_HOME:
    return keys::kHome;
  case KEY_END:
    return keys::kEnd;
  case KEY_IC:
    return keys::kInsert;
  default:
    break;
  }
  if (ch >= KEY_F(1) && ch <= KEY_F(12)) return keys::kFunction1 + (ch - KEY_F(1));
  if (ch >= 0 && ch <= 255) return KeyOfByte(static_cast<unsigned char>(ch));
  if (ch >= kAltCodes && ch < kAltCodes + 128) return keys::Alt(KeyOfByte(static_cast<unsigned char>(ch - kAltCodes)));
  return keys::kOther;
}

Key CursesTerminal::KeyOfCode(int ch) {
  const Key key = Translate(ch);
  if (key != keys::kEscape) return key;
  Followers followers(*this);
  return KeyStartedByEscape(followers);
}

std::optional<Key> CursesTerminal::PollKey() {
  nodelay(stdscr, TRUE);
  int ch = wgetch(stdscr);
  nodelay(stdscr, FALSE);
  while (ch == KEY_RESIZE) {
    if (last_) Draw(*last_, lastRow_, lastColumn_);
    nodelay(stdscr, TRUE);
    ch = wgetch(stdscr);
    nodelay(stdscr, FALSE);
  }
  if (ch == ERR) return std::nullopt;
  return KeyOfCode(ch);
}

Key CursesTerminal::WaitKey() {
  for (;;) {
    int ch = wgetch(stdscr);
    if (ch == KEY_RESIZE) {
      wclear(stdscr);
      if (last_) Draw(*last_, lastRow_, lastColumn_);
      continue;
    }
    if (ch == ERR) {
      // A blocking read fails only when the terminal is gone (closed under
      // the program, or hung up without the signal reaching it).
      // Nothing can be given back to it: the program ends at once, as the
      // hang-up would have ended it.
      if (++failedReads_ >= 3) {
        terminalLost_();
        std::abort(); // not reached
      }
      continue;
    }
    failedReads_ = 0;
    return KeyOfCode(ch);
  }
}

void CursesTerminal::Bell() { beep(); }

void CursesTerminal::PauseAndDiscardKeys() {
  // What the pause is for is on the screen during it.
  if (drawPending_ && last_) Draw(*last_, lastRow_, lastColumn_);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  flushinp();
}

} // namespace vitraro
