// The writer of listings: its JSON valid UTF-8 whatever bytes a text holds,
// its aligned columns; and every command run on files whose names are not
// UTF-8, each showing the name and ending as done.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "commands/command_support.h"
#include "commands/listing.h"
#include "support/lenses.h"
#include "text/unicode.h"

namespace vitraro {
namespace {

using testing::Exists;
using testing::ReadFile;
using testing::RunCommand;
using testing::ScratchDirectory;
using testing::WriteFile;

// U+FFFD, the character that stands for a byte of no character.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(JsonText, EveryByteOfNoCharacterIsReplacedAndTheRestKept) {
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"plain.txt", "plain.txt"},
      {"lens\xFF.txt", "lens" + kReplacement + ".txt"},
      {"\xC3", kReplacement},                                       // cut short
      {"a\xC0\xAFz", "a" + kReplacement + kReplacement + "z"},      // an overlong '/'
      {"\xED\xA0\x80", kReplacement + kReplacement + kReplacement}, // a surrogate
      {"a\xE2\x82z", "a" + kReplacement + "z"},                     // cut short: one
      {"\xCE\xBCm \xC3\xA9", "\xCE\xBCm \xC3\xA9"},                 // UTF-8 stays as it is, unescaped
      {"tab\tquote\"", "tab\tquote\""},
  };
  for (const Case& c : cases) {
    const std::string text = JsonText({{"name", c.text}});
    // Valid JSON, read back to the text shown.
    const nlohmann::json back = nlohmann::json::parse(text);
    EXPECT_EQ(back["name"].get<std::string>(), c.shown) << c.text;
    // As every other text a command writes replaces it.
    EXPECT_EQ(ReplacingBadUtf8(c.text), c.shown) << c.text;
    EXPECT_EQ(text.back(), '\n');
  }
  EXPECT_EQ(JsonText({{"a", JsonOrNull(std::optional<double>())}, {"b", JsonOrNull(std::optional<double>(0.5))}}),
            "{\n  \"a\": null,\n  \"b\": 0.5\n}\n");
}

TEST(ListingText, CellsStandInTheirColumnsAndOneTooLongPushesTheNextOn) {
  struct Case {
    std::string label, value, meaning, line;
  } cases[] = {
      {"Power", "10 1/m", "", "  Power" + std::string(21, ' ') + "10 1/m\n"},
      {"Back focal distance", "0.1 m", "from the last vertex",
       "  Back focal distance" + std::string(7, ' ') + "0.1 m" + std::string(17, ' ') + "from the last vertex\n"},
      {"A label that runs past column twenty-nine", "1", "x",
       "  A label that runs past column twenty-nine 1" + std::string(5, ' ') + "x\n"},
      {"L", std::string(30, 'v'), "m", "  L" + std::string(25, ' ') + std::string(30, 'v') + " m\n"},
  };
  for (const Case& c : cases) {
    std::string text;
    ListingLine(text, c.label, c.value, c.meaning);
    EXPECT_EQ(text, c.line) << c.label;
  }
  EXPECT_EQ(RightAligned("nd", 9), "       nd");
  EXPECT_EQ(RightAligned("1.5168000", 9), "1.5168000");
  EXPECT_EQ(RightAligned("1.5168000", 9, 1), " 1.5168000");
  EXPECT_EQ(LeftAligned("input", 8), "input   ");
  EXPECT_EQ(LeftAligned("Surface8", 8, 1), "Surface8 ");
  EXPECT_EQ(LeftAligned("Surface 10", 8), "Surface 10");
  EXPECT_EQ(Wrapped("one two three four", 9, 2), "one two\n  three\n  four");
  // The indent of a line counts among its columns.
  EXPECT_EQ(Wrapped("aaaaaaaaa bbb ccccc", 9, 2), "aaaaaaaaa\n  bbb\n  ccccc");
  EXPECT_EQ(Wrapped("a\nbbbbbbb cc", 9, 2), "a\n  bbbbbbb\n  cc");
  // What the caller writes before the first line counts among its columns,
  // and only among the first line's.
  EXPECT_EQ(Wrapped("one two three four", 9, 4, 4), "one\n    two\n    three\n    four");
  EXPECT_EQ(Wrapped("ab cd ef gh", 9, 2, 3), "ab cd\n  ef gh");
}

// A lens whose sixth surface the run varies (so that its results file has a
// curve to plot), saved as a design file whose name is not UTF-8, with its
// results file, its table and its lens file, and a glass catalogue of such a
// name.
class NameNotUtf8Test : public ::testing::Test {
protected:
  void SetUp() override {
    Design d = testing::CookeTriplet();
    d.VariedCount = 1;
    d.CurvatureSampleCount(6) = 101;
    for (int k = 0; k < 101; ++k) d.CurvatureSamples(6, k) = -0.04 + 0.0001 * k;
    WriteDesignFile(design, d);
    WriteFile(catalogue, "NM MY-CROWN 2 517642 1.5168 64.17 0 1\n"
                         "CD 1.03961212 6.00069867E-03 0.231792344 2.00179144E-02 1.01046945 103.560653 0 0 0 0\n");
    for (const std::vector<std::string>& made :
         {std::vector<std::string>{"sweep", design, "--ray", "0,.001", "-o", results},
          {"export", design, "-o", table},
          {"export", design, "-o", lensFile}}) {
      const testing::Outcome o = RunCommand(made);
      ASSERT_EQ(o.status, 0) << made[0] << ": " << o.err;
    }
  }

  // The name as the JSON shows it.
  static std::string Replaced(std::string name) {
    for (std::size_t at; (at = name.find('\xFF')) != std::string::npos;) name.replace(at, 1, kReplacement);
    return name;
  }

  ScratchDirectory dir;
  const std::string design = dir / "lens\xFF.txt", results = dir / "lens\xFF.res", table = dir / "table\xFF.json",
                    lensFile = dir / "lens\xFF.zmx", catalogue = dir / "crown\xFF.agf", out = dir / "out\xFF";
};

TEST_F(NameNotUtf8Test, EveryCommandShowsTheNameAndIsDone) {
  struct Case {
    std::vector<std::string> arguments;
    std::string pointer; // where the JSON on standard output shows the name, or ""
    std::string shown;   // the name as the JSON or the text shows it, or ""
    std::string written; // a file the command writes, or ""
    std::string holds;   // what that file shows of the name, or ""
  } cases[] = {
      {{"info", design, "--json"}, "/design", Replaced(design), "", ""},
      {{"info", design}, "", "Design " + design + ": 3 elements", "", ""},
      {{"aberrations", design, "--fno", "4", "--json"}, "/design", Replaced(design), "", ""},
      {{"aberrations", design, "--fno", "4"}, "", "Design " + design + "\n", "", ""},
      {{"solve", design, "--vary", "surface:5", "--target", "efl=0.1", "-o", out + "1.txt", "--json"},
       "/written",
       Replaced(out + "1.txt"),
       out + "1.txt",
       ""},
      {{"solve", design, "--vary", "surface:5", "--target", "efl=0.1", "-o", out + "2.txt"},
       "",
       "written to " + out + "2.txt\n",
       out + "2.txt",
       ""},
      {{"sweep", design, "--ray", "0,.001", "-o", out + ".res", "--csv", out + ".csv"}, "", "", out + ".csv", ""},
      {{"table", design, results}, "", "focal distance (m)", "", ""},
      {{"table", design, results, "--csv"}, "", "\"focal distance (m)\"", "", ""},
      {{"plot", design, results, "--width", "80"}, "", "lens\xFF.res", "", ""},
      {{"plot", design, results, "-o", out + "p.svg"}, "", "", out + "p.svg", ">lens" + kReplacement + ".res</text>"},
      {{"draw", design, "--width", "80"}, "", "lens\xFF.txt", "", ""},
      {{"draw", design, "-o", out + "d.svg"}, "", "", out + "d.svg", ">lens" + kReplacement + ".txt</text>"},
      {{"aberrations", design, "--fno", "4", "-o", out + "a.svg"},
       "",
       "",
       out + "a.svg",
       ">lens" + kReplacement + ".txt</text>"},
      {{"export", design, "-o", out + ".json"}, "", "", out + ".json", ""},
      {{"export", design, "--format", "zmx", "-o", out + ".zmx"},
       "",
       "",
       out + ".zmx",
       "NAME lens" + kReplacement + ".txt\r\n"},
      {{"import", table, "-o", out + "i.txt"}, "", "written to " + out + "i.txt: 3 elements", out + "i.txt", ""},
      {{"import", lensFile, "-o", out + "z.txt"}, "", "lens: lens" + kReplacement + ".txt\n", out + "z.txt", ""},
      {{"glasses", "my-crown", "--catalog", catalogue, "--json"}, "/glasses/0/maker", Replaced("crown\xFF"), "", ""},
      {{"glasses", "my-crown", "--catalog", catalogue}, "", "crown\xFF (catalogue file)\n", "", ""},
      {{"glasses", "bk7", "--design", design, "--json"}, "/glasses/0/name", "BK 7", "", ""},
  };
  for (const Case& c : cases) {
    const std::string row = c.arguments[0] + " " + c.arguments.back();
    const testing::Outcome o = RunCommand(c.arguments);
    ASSERT_EQ(o.status, 0) << row << ": " << o.err;
    if (!c.pointer.empty()) {
      // Valid JSON: the reader refuses a text that is not UTF-8.
      nlohmann::json j;
      ASSERT_NO_THROW(j = nlohmann::json::parse(o.out)) << row;
      EXPECT_EQ(j.at(nlohmann::json::json_pointer(c.pointer)).get<std::string>(), c.shown) << row;
    } else if (!c.shown.empty()) {
      EXPECT_NE(o.out.find(c.shown), std::string::npos) << row << ":\n" << o.out;
    }
    if (!c.written.empty()) {
      ASSERT_TRUE(Exists(c.written)) << row;
      if (!c.holds.empty()) {
        EXPECT_NE(ReadFile(c.written).find(c.holds), std::string::npos) << row;
      }
    }
  }
}

} // namespace
} // namespace vitraro
