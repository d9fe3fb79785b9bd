// A terminal back end shows the screen model and delivers keys.
#pragma once

#include <optional>

#include "console/screen.h"

namespace vitraro {

// A key: a character code 0..255, or one of the named keys below, or either
// of those with the Alt flag.
using Key = int;
namespace keys {
inline constexpr Key kCtrlC = 3;
inline constexpr Key kBackspace = 8;
inline constexpr Key kEnter = 13;
inline constexpr Key kEscape = 27;
inline constexpr Key kLeft = 0x101;
inline constexpr Key kRight = 0x102;
inline constexpr Key kUp = 0x103;
inline constexpr Key kDown = 0x104;
inline constexpr Key kHome = 0x105;
inline constexpr Key kEnd = 0x106;
inline constexpr Key kDelete = 0x107;
inline constexpr Key kInsert = 0x108;
inline constexpr Key kFunction1 = 0x111; // F1..F12 follow
inline constexpr Key kOther = 0x1FF;     // any other special key
// Alt held with a key: the terminal sends Escape and then the key.
inline constexpr Key kAlt = 0x1000;
constexpr Key Alt(Key key) { return kAlt | key; }
} // namespace keys

// The key of one byte of terminal input: CR and LF are Enter, DEL and BS
// are Backspace, every other byte is its character.
Key KeyOfByte(unsigned char byte);

// The keys that arrived together with an Escape. A terminal sends the bytes
// of one key press at once, so what is already there belongs to that press.
class EscapeFollowers {
public:
  virtual ~EscapeFollowers() = default;
  // The next key already there, taken; none when nothing more has come.
  virtual std::optional<Key> Take() = 0;
  // Gives back the key taken last, which is no part of the press: it is read
  // again as the start of a key of its own.
  virtual void PutBack() = 0;
};

// The one key that an Escape makes together with what came with it: a lone
// Escape; Alt and a character, Enter or Escape; or kOther for a control
// sequence the terminal's description does not name (what arrived of it is
// used up, so none of it is taken for typing).
Key KeyStartedByEscape(EscapeFollowers& followers);

class Terminal {
public:
  virtual ~Terminal() = default;
  // Shows the screen now, with the terminal's cursor at the given place.
  virtual void Show(const Screen& screen, int row, int column) = 0;
  // The screen changed; a back end may show it later, at its own pace.
  virtual void Changed(const Screen& screen, int row, int column) { (void)screen, (void)row, (void)column; }
  // Whether a change reported now would be drawn now; a caller that puts off
  // a change nobody would see yet asks before it does the work.
  virtual bool FrameDue() const { return false; }
  // The key waiting, removed from the buffer, or none; never waits.
  virtual std::optional<Key> PollKey() = 0;
  // Waits (without using the processor) until a key is there and takes it.
  virtual Key WaitKey() = 0;
  virtual void Bell() = 0;
  // A short pause, then every key typed so far is thrown away.
  virtual void PauseAndDiscardKeys() = 0;
};

} // namespace vitraro
