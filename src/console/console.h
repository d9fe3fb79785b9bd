// The console: the screen model, the terminal that shows it, printing in
// print form, prompted answers by the input rule, and key waits.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/screen.h"
#include "console/terminal.h"
#include "model/kinds.h"
#include "text/answer.h"

namespace vitraro {

class Console {
public:
  explicit Console(Terminal& terminal) : terminal_(terminal) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Terminal& terminal() { return terminal_; }

  void ClearScreen();
  void MoveCursor(int row, int column);

  // PrintItem: text as it stands, numbers in print form; the room test is
  // made before the item. With line end the cursor then goes to the next row.
  void Print(std::string_view text, bool lineEnd = false);
  void Print(Single x, bool lineEnd = false);
  void Print(Double x, bool lineEnd = false);
  void Print(Integer x, bool lineEnd = false);
  // The text followed by a line end.
  void PrintLine(std::string_view text = {}) { Print(text, true); }
  void LineEnd();

  // AskValues / AskText: the prompt, an answer line, refused and asked again
  // until it fits the kinds asked.
  std::vector<Value> AskValues(std::string_view prompt, std::initializer_list<ValueKind> kinds);
  Single AskSingle(std::string_view prompt);
  Double AskDouble(std::string_view prompt);
  std::pair<Double, Double> AskTwoDoubles(std::string_view prompt);
  std::string AskText(std::string_view prompt);

  // The key waiting, or none; never waits.
  std::optional<Key> PollKey();
  // Waits for any key; the key is taken and not shown.
  void WaitForKey();
  // Waits for a key and returns it (for dialogues that look at the key).
  Key ReadKey();
  // Upper case of a key for the letters a to z only.
  static Key UpperCase(Key k) { return (k >= 'a' && k <= 'z') ? k - 'a' + 'A' : k; }

  // Shows the screen now.
  void Show();

  // Whether the terminal would draw a change made now.
  bool FrameDue() const { return terminal_.FrameDue(); }
  // While one is held, changes to the screen are not reported to the
  // terminal one by one: the last one to go reports them all at once, so
  // that a frame never shows them half made.
  class Holding {
  public:
    explicit Holding(Console& c) : c_(c) { ++c_.held_; }
    ~Holding() {
      if (--c_.held_ == 0) c_.Changed();
    }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

  private:
    Console& c_;
  };

private:
  void Changed();
  // Reads one answer after the prompt: keys from the terminal go to the
  // answer line editor, and the screen shows the answer as it stands; returns
  // with the cursor behind the answer.
  std::string ReadAnswerLine();

  Screen screen_;
  Terminal& terminal_;
  int held_ = 0;
};

} // namespace vitraro
