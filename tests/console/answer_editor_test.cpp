/*
 * Feeds scripted keys to an AnswerEditor and checks the text, cursor, outcome and bells they
 * leave, with no console involved. Two tables drive the edit and redraw tests: their rows are
 * spelled as strokes, which Feed flattens into single keys for Take. The edit test looks at the
 * state after the last key. The redraw test feeds two runs of strokes with Shown between them, so
 * that Unshown has a shown answer to compare with. Each row gets an editor of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/answer_editor.h"

namespace vitraro {
namespace {

using Outcome = AnswerEditor::Outcome;

// One named key, or a text typed character by character.
struct Stroke {
  Stroke(Key key) : keys{key} {}
  Stroke(std::string_view text) {
    // The cast keeps bytes from 0x80 up positive where char is signed: \xe9 becomes key 233, not
    // -23.
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  }
  // A list element may go through one user-defined conversion only, so a literal or a std::string
  // needs a constructor of its own; reaching Stroke by way of string_view would take two.
  Stroke(const char* text) : Stroke(std::string_view(text)) {}
  Stroke(const std::string& text) : Stroke(std::string_view(text)) {}
  std::vector<Key> keys;
};

// Feeds the strokes to the editor; returns how often the bell was due.
int Feed(AnswerEditor& editor, const std::vector<Stroke>& strokes) {
  int bells = 0;
  for (const Stroke& stroke : strokes) {
    for (Key key : stroke.keys) {
      editor.Take(key);
      // Asked after every key, because the next key taken replaces the answer: two refused
      // characters in a row count as two.
      if (editor.Refused()) ++bells;
    }
  }
  return bells;
}

// Stays above the tables that copy it: objects of one source file are initialised in the order of
// their definition.
const std::string kFull(AnswerEditor::kLongestAnswer, '1');

struct EditCase {
  const char* name;
  std::vector<Stroke> strokes;
  std::string text;
  // Counted from 0, as the number of characters before the cursor: 2 in "abcd" is between b and c.
  std::size_t cursor;
  Outcome outcome;
  int bells = 0;
};

// In the row that still edits a full answer, x at the start is refused (first bell), Delete leaves
// 254 characters, the next x makes 255 again with the cursor at 1, and y is refused (second bell).
const EditCase kEditCases[] = {
    {"typing inserts at the cursor", {"acd", keys::kLeft, keys::kLeft, "b"}, "abcd", 2, Outcome::Editing},
    {"moving, inserting and deleting, then Enter",
     {"acd", keys::kLeft, keys::kLeft, "b", keys::kEnd, keys::kBackspace, keys::kHome, keys::kDelete, "A", keys::kRight,
      keys::kRight, "!", keys::kEnter},
     "Abc!",
     4,
     Outcome::Entered},
    {"Backspace and DEL take the character before the cursor",
     {"abc", keys::kLeft, keys::kBackspace, 127},
     "c",
     0,
     Outcome::Editing},
    {"Delete takes the character under the cursor",
     {"abc", keys::kHome, keys::kRight, keys::kDelete},
     "ac",
     1,
     Outcome::Editing},
    {"at the start Backspace and Left do nothing",
     {"ab", keys::kHome, keys::kBackspace, keys::kLeft},
     "ab",
     0,
     Outcome::Editing},
    {"at the end Delete and Right do nothing", {"ab", keys::kDelete, keys::kRight}, "ab", 2, Outcome::Editing},
    {"Escape clears the answer", {"12", keys::kLeft, keys::kEscape, "3"}, "3", 1, Outcome::Editing},
    {"a tab and the upper half of the bytes are typed", {"\t\x80\xe9\xff"}, "\t\x80\xe9\xff", 4, Outcome::Editing},
    {"other keys type nothing and end nothing",
     {"12", 1, 2, 4, 0x1f, 0, keys::kUp, keys::kDown, keys::kInsert, keys::kFunction1, keys::kFunction1 + 11,
      keys::kOther, keys::Alt('x'), keys::Alt(keys::kEnter), keys::Alt(keys::kEscape), 256, "3"},
     "123",
     3,
     Outcome::Editing},
    {"an empty Enter is an empty answer", {keys::kEnter}, "", 0, Outcome::Entered},
    {"Enter ends the answer with the cursor behind it", {"abc", keys::kHome, keys::kEnter}, "abc", 3, Outcome::Entered},
    {"a line feed is Enter too", {"x\n"}, "x", 1, Outcome::Entered},
    {"Ctrl+C asks for a break and keeps the text typed",
     {"12", keys::kLeft, keys::kCtrlC},
     "12",
     2,
     Outcome::BreakAsked},
    {"an ended answer takes no more keys",
     {"1", keys::kEnter, "2", keys::kEscape, keys::kCtrlC},
     "1",
     1,
     Outcome::Entered},
    {"the longest answer takes no more characters and rings for each", {kFull, "23"}, kFull, 255, Outcome::Editing, 2},
    {"a tab is a character of the answer like any other",
     {kFull.substr(1), "\t\t"},
     kFull.substr(1) + "\t",
     255,
     Outcome::Editing,
     1},
    {"the longest answer still edits, and takes a character once one goes",
     {kFull, keys::kHome, "x", keys::kDelete, "x", "y"},
     "x" + kFull.substr(1),
     1,
     Outcome::Editing,
     2},
    {"a refused key leaves the text for Enter", {kFull, "2", keys::kEnter}, kFull, 255, Outcome::Entered, 1},
};

TEST(AnswerEditor, KeysEditTheTextAndTheCursorAndEnterOrCtrlCEndTheAnswer) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    AnswerEditor editor;
    EXPECT_EQ(Feed(editor, c.strokes), c.bells);
    EXPECT_EQ(editor.Text(), c.text);
    EXPECT_EQ(editor.Cursor(), c.cursor);
    EXPECT_EQ(editor.outcome(), c.outcome);
    // Both Entered and BreakAsked count as ended.
    EXPECT_EQ(editor.Ended(), c.outcome != Outcome::Editing);
  }
}

TEST(AnswerEditor, ABellIsDueForTheRefusedKeyOnly) {
  AnswerEditor editor;
  Feed(editor, {kFull});
  editor.Take('2');
  EXPECT_TRUE(editor.Refused());
  // An accepted key clears the refusal, even one that only moves the cursor.
  editor.Take(keys::kLeft);
  EXPECT_FALSE(editor.Refused());
}

// What is to be redrawn after the answer was shown: the answer shown, the
// keys then taken, and the places changed, with what they now show ('_' for
// a place to be blanked).
struct RedrawCase {
  const char* name;
  std::vector<Stroke> shown;
  std::vector<Stroke> strokes;
  std::size_t from;
  std::string redrawn;
};

// Deleting b from a shown "abcd" leaves "acd": places 1 and 2 now show c and d and place 3 is
// blanked, hence "cd_". Where nothing changed, the span is empty and starts at the text's length.
const RedrawCase kRedrawCases[] = {
    {"nothing shown yet: all of it", {}, {"abc"}, 0, "abc"},
    {"a character typed at the end", {"abc"}, {"d"}, 3, "d"},
    {"a character typed inside: it and the rest", {"abc"}, {keys::kLeft, "x"}, 2, "xc"},
    {"Backspace at the end blanks the last place", {"abc"}, {keys::kBackspace}, 2, "_"},
    {"Delete inside moves the rest left", {"abcd"}, {keys::kHome, keys::kRight, keys::kDelete}, 1, "cd_"},
    {"Escape blanks the whole answer", {"abc"}, {keys::kEscape}, 0, "___"},
    {"Escape and typing again", {"abc"}, {keys::kEscape, "x"}, 0, "x__"},
    {"cursor keys change nothing to redraw", {"abc"}, {keys::kLeft, keys::kHome, keys::kEnd}, 3, ""},
    {"typed and taken back again", {"abc"}, {"d", keys::kBackspace}, 3, ""},
    {"a refused character", {kFull}, {"2"}, 255, ""},
    {"Enter", {"abc"}, {keys::kLeft, keys::kEnter}, 3, ""},
};

TEST(AnswerEditor, NamesThePlacesThatChangedSinceTheAnswerWasShown) {
  for (const RedrawCase& c : kRedrawCases) {
    SCOPED_TRACE(c.name);
    AnswerEditor editor;
    Feed(editor, c.shown);
    editor.Shown();
    Feed(editor, c.strokes);
    const AnswerEditor::Span span = editor.Unshown();
    EXPECT_EQ(span.from, c.from);
    std::string redrawn;
    // The span runs past the end of the text when the answer has become shorter; the size test
    // comes first so that those places give '_' and are not read from the text.
    for (std::size_t i = span.from; i < span.to; ++i) redrawn += i < editor.Text().size() ? editor.Text()[i] : '_';
    EXPECT_EQ(redrawn, c.redrawn);
    editor.Shown();
    EXPECT_EQ(editor.Unshown().from, editor.Unshown().to) << "still something to redraw once shown";
  }
}

} // namespace
} // namespace vitraro
