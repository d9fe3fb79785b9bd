#include "console/console.h"

#include "text/number_text.h"
#include "model/run_time_error.h"

namespace vitraro {

namespace {
constexpr std::size_t kLongestAnswer = 255;
}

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
  int startRow = screen_.Row();
  const int startColumn = screen_.Column();
  std::string line;
  std::size_t at = 0;      // insertion point
  std::size_t drawn = 0;   // characters shown on the previous draw

  // Row and column of character i of the answer.
  auto place = [&](std::size_t i) {
    const int offset = startColumn - 1 + static_cast<int>(i);
    return std::pair<int, int>{startRow + offset / Screen::kColumns, offset % Screen::kColumns + 1};
  };
  auto draw = [&] {
    const std::size_t needed = std::max(line.size(), at);
    // Scroll so that the answer, and the cursor behind it, stays on the grid.
    for (;;) {
      auto [row, column] = place(needed);
      if (column == 1 && needed > 0) row = place(needed - 1).first; // right edge of the row above
      if (row <= Screen::kRows) break;
      screen_.ScrollUp();
      --startRow;
    }
    for (std::size_t i = 0; i < std::max(drawn, line.size()); ++i) {
      auto [row, column] = place(i);
      // A tab stays in the answer but takes one column on the screen.
      const char shown = i < line.size() && line[i] != '\t' ? line[i] : ' ';
      if (row >= 1) screen_.SetCell(row, column, shown);
    }
    drawn = line.size();
    auto [row, column] = place(at);
    if (column == 1 && at > 0 && row > Screen::kRows) {
      row = Screen::kRows;
      column = Screen::kColumns + 1;
    }
    screen_.SetCursor(std::max(row, 1), column);
  };

  // The cursor behind the last character; at the right edge it stays on that
  // row (column 81) so that a line end goes to the row below.
  auto cursorBehindAnswer = [&] {
    at = line.size();
    draw();
    if (line.empty()) {
      screen_.SetCursor(startRow, startColumn);
      return;
    }
    auto [lastRow, lastColumn] = place(line.size() - 1);
    screen_.SetCursor(lastRow, lastColumn + 1);
  };

  for (;;) {
    draw();
    // The terminal's cursor stands where the next character goes.
    auto [row, column] = place(at);
    if (row > Screen::kRows) row = Screen::kRows;
    terminal_.Show(screen_, row, column);
    const Key key = terminal_.WaitKey();
    switch (key) {
    case keys::kEnter:
    case '\n':
      cursorBehindAnswer();
      return line;
    case keys::kCtrlC:
      cursorBehindAnswer();
      screen_.PutText("*Break*");
      throw BreakRequested{};
    case keys::kBackspace:
    case 127:
      if (at > 0) line.erase(--at, 1);
      break;
    case keys::kDelete:
      if (at < line.size()) line.erase(at, 1);
      break;
    case keys::kLeft:
      if (at > 0) --at;
      break;
    case keys::kRight:
      if (at < line.size()) ++at;
      break;
    case keys::kHome:
      at = 0;
      break;
    case keys::kEnd:
      at = line.size();
      break;
    case keys::kEscape:
      line.clear();
      at = 0;
      break;
    default:
      if (key == '\t' || (key >= 32 && key <= 126) || (key >= 128 && key <= 255)) {
        if (line.size() >= kLongestAnswer) {
          terminal_.Bell();
        } else {
          line.insert(at++, 1, static_cast<char>(key));
        }
      }
      break;
    }
  }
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
