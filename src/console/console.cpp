#include "console/console.h"

#include <algorithm>

#include "console/answer_editor.h"
#include "model/run_time_error.h"
#include "text/number_text.h"

namespace vitraro {

namespace {

// Where an answer stands on the screen: from the place the prompt left the
// cursor on over as many rows as it takes, the screen scrolled up so that the
// answer's last character stays on the grid.
class AnswerOnScreen {
public:
  explicit AnswerOnScreen(Screen& screen) : screen_(screen), startRow_(screen.Row()), startColumn_(screen.Column()) {}

  // Shows what changed of the answer and puts the screen's cursor where the
  // next character goes.
  void Draw(AnswerEditor& editor) {
    ScrollToShow(editor.Text().size());
    const std::string& text = editor.Text();
    const AnswerEditor::Span changed = editor.Unshown();
    for (std::size_t i = changed.from; i < changed.to; ++i) {
      auto [row, column] = Place(i);
      // A tab stays in the answer but takes one column on the screen.
      const char shown = i < text.size() && text[i] != '\t' ? text[i] : ' ';
      if (row >= 1) screen_.SetCell(row, column, shown);
    }
    editor.Shown();
    // Behind a last character at the right edge of the bottom row the cursor
    // stays on that row, at column 81, rather than below the grid.
    auto [row, column] = Place(editor.Cursor());
    if (column == 1 && editor.Cursor() > 0 && row > Screen::kRows) {
      row = Screen::kRows;
      column = Screen::kColumns + 1;
    }
    screen_.SetCursor(std::max(row, 1), column);
  }

  // Where the terminal shows its cursor while a key is awaited: where the
  // next character goes, on the last row at the lowest.
  std::pair<int, int> TerminalCursor(std::size_t at) const {
    auto [row, column] = Place(at);
    return {std::min(row, Screen::kRows), column};
  }

  // The screen's cursor behind the answer's last character; at the right
  // edge it stays on that row (column 81) so that a line end goes to the row
  // below.
  void PutCursorBehind(const AnswerEditor& editor) {
    const std::size_t length = editor.Text().size();
    if (length == 0) {
      screen_.SetCursor(startRow_, startColumn_);
      return;
    }
    auto [lastRow, lastColumn] = Place(length - 1);
    screen_.SetCursor(lastRow, lastColumn + 1);
  }

private:
  // Row and column of the place i of the answer; rows scrolled off the top
  // count below 1.
  std::pair<int, int> Place(std::size_t i) const {
    const int offset = startColumn_ - 1 + static_cast<int>(i);
    return {startRow_ + offset / Screen::kColumns, offset % Screen::kColumns + 1};
  }

  // Scrolls until an answer of this length ends on the grid; the place behind
  // a last character at the right edge is on the row below, which need not
  // be shown yet.
  void ScrollToShow(std::size_t length) {
    for (;;) {
      auto [row, column] = Place(length);
      if (column == 1 && length > 0) row = Place(length - 1).first;
      if (row <= Screen::kRows) return;
      screen_.ScrollUp();
      --startRow_;
    }
  }

  Screen& screen_;
  int startRow_;
  const int startColumn_;
};

} // namespace

void Console::Changed() {
  if (held_ == 0) terminal_.Changed(screen_, screen_.Row(), screen_.Column());
}

void Console::Show() { terminal_.Show(screen_, screen_.Row(), screen_.Column()); }

void Console::ClearScreen() {
  screen_.Clear();
  Changed();
}

void Console::MoveCursor(int row, int column) {
  screen_.MoveCursor(row, column);
  Changed();
}

void Console::LineEnd() {
  screen_.LineEnd();
  Changed();
}

void Console::Print(std::string_view text, bool lineEnd) {
  screen_.PutItem(text);
  if (lineEnd) screen_.LineEnd();
  Changed();
}

void Console::Print(Single x, bool lineEnd) {
  NumberRoom room;
  Print(PrintForm(x, room), lineEnd);
}
void Console::Print(Double x, bool lineEnd) {
  NumberRoom room;
  Print(PrintForm(x, room), lineEnd);
}
void Console::Print(Integer x, bool lineEnd) {
  NumberRoom room;
  Print(PrintForm(x, room), lineEnd);
}

std::optional<Key> Console::PollKey() {
  Changed();
  return terminal_.PollKey();
}

Key Console::ReadKey() {
  Show();
  return terminal_.WaitKey();
}

void Console::WaitForKey() { (void)ReadKey(); }

std::string Console::ReadAnswerLine() {
  // The answer starts where the prompt left the cursor; a cursor at the right
  // edge means the answer begins on the next row.
  if (screen_.Column() > Screen::kColumns) screen_.LineEnd();
  AnswerOnScreen shown(screen_);
  AnswerEditor editor;
  while (!editor.Ended()) {
    shown.Draw(editor);
    const auto [row, column] = shown.TerminalCursor(editor.Cursor());
    terminal_.Show(screen_, row, column);
    editor.Take(terminal_.WaitKey());
    if (editor.Refused()) terminal_.Bell();
  }
  shown.Draw(editor);
  shown.PutCursorBehind(editor);
  if (editor.outcome() == AnswerEditor::Outcome::BreakAsked) {
    screen_.PutText("*Break*");
    throw BreakRequested{};
  }
  return editor.Text();
}

std::vector<Value> Console::AskValues(std::string_view prompt, std::initializer_list<ValueKind> kinds) {
  for (;;) {
    screen_.PutText(prompt);
    std::string line = ReadAnswerLine();
    screen_.LineEnd();
    ParsedAnswer answer = ParseAnswer(line, std::span<const ValueKind>(kinds.begin(), kinds.size()));
    if (answer.accepted) {
      Changed();
      return std::move(answer.values);
    }
    screen_.LineEnd();
    if (!answer.message.empty()) {
      screen_.PutText(answer.message);
      screen_.LineEnd();
    }
    screen_.PutText("Redo from start");
    screen_.LineEnd();
  }
}

Single Console::AskSingle(std::string_view prompt) {
  return std::get<Single>(AskValues(prompt, {ValueKind::Single})[0]);
}

Double Console::AskDouble(std::string_view prompt) {
  return std::get<Double>(AskValues(prompt, {ValueKind::Double})[0]);
}

std::pair<Double, Double> Console::AskTwoDoubles(std::string_view prompt) {
  auto values = AskValues(prompt, {ValueKind::Double, ValueKind::Double});
  return {std::get<Double>(values[0]), std::get<Double>(values[1])};
}

std::string Console::AskText(std::string_view prompt) {
  return std::get<std::string>(AskValues(prompt, {ValueKind::Text})[0]);
}

} // namespace vitraro
