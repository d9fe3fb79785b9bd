// The answer line editor: the text of one answer and its cursor, changed one
// key at a time. It knows no screen; the console shows what it holds and
// redraws what it names as changed.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "console/terminal.h"

namespace vitraro {

class AnswerEditor {
public:
  // An answer holds at most this many characters; a key that would make it
  // longer is refused, and the bell sounds for it.
  static constexpr std::size_t kLongestAnswer = 255;

  enum class Outcome {
    Editing,    // the answer is still being typed
    Entered,    // Enter ended it
    BreakAsked, // Ctrl+C ended it: the program is to stop
  };

  // Places of the answer, from `from` up to before `to`, whose cells do not
  // show what the answer now holds there; a place past the end of the text
  // is to be shown blank.
  struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
  };

  // Takes one key: typing, the editing keys, Enter or Ctrl+C. An ended
  // answer takes no more keys.
  void Take(Key key);

  const std::string& Text() const { return text_; }
  // Where the next character goes: 0 before the first, Text().size() behind
  // the last (where an ended answer has it).
  std::size_t Cursor() const { return cursor_; }
  Outcome outcome() const { return outcome_; }
  bool Ended() const { return outcome_ != Outcome::Editing; }
  // Whether the key taken last was refused for want of room.
  bool Refused() const { return refused_; }

  // What changed since the answer was last shown.
  Span Unshown() const;
  // The answer as it stands is on the screen now.
  void Shown();

private:
  static constexpr std::size_t kNothingChanged = std::numeric_limits<std::size_t>::max();

  void Type(char c);
  void Erase(std::size_t at);
  void Clear();
  void End(Outcome how);
  void ChangedFrom(std::size_t at);

  std::string text_;
  std::size_t cursor_ = 0;
  Outcome outcome_ = Outcome::Editing;
  bool refused_ = false;
  std::size_t shownLength_ = 0;                // characters shown the last time
  std::size_t firstChanged_ = kNothingChanged; // first place changed since
};

} // namespace vitraro
