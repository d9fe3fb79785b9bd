#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "commands/command_line.h"
#include "commands/command_support.h"
#include "support/utf16_bytes.h"

namespace vitraro {
namespace {

using nlohmann::json;
using testing::RunCommand;
using testing::WriteFile;

// One lens in every form: a biconvex lens of index 1.5 at the d line,
// radii 50 and -50 mm, 5 mm thick, in air of index 1.
const std::string kJson = R"({"units": "mm", "wavelengths_nm": [587.5618], "input": 1, "surfaces": [)"
                          R"({"radius": 50, "thickness": 5, "medium": 1.5}, {"radius": -50, "medium": 1}]})";
const std::string kCsv = "surface,radius (mm),distance (mm),medium,index at 587.5618 nm\r\n"
                         "input,,,,1\r\n1,50,5,,1.5\r\n2,-50,,,1\r\n";
const std::string kLensFile = "VERS 1 0 0\r\nMODE SEQ\r\nUNIT MM\r\nWAVM 1 0.5875618 1\r\nPWAV 1\r\n"
                              "SURF 0\r\n  DISZ INFINITY\r\nSURF 1\r\n  STOP\r\n  CURV 0.02\r\n  DISZ 5\r\n"
                              "  GLAS ___BLANK 1 0 1.5 60\r\nSURF 2\r\n  CURV -0.02\r\n  DISZ 50\r\nSURF 3\r\n";
// The thick-lens power, (n-1)(1/R1 - 1/R2) + (n-1)^2 t / (n R1 R2).
const double kEfl = 1 / (0.5 * (1 / 0.05 + 1 / 0.05) - 0.25 * 0.005 / (1.5 * 0.05 * 0.05));

class LensInputTest : public ::testing::Test {
protected:
  testing::ScratchDirectory dir;
  // A name that tells nothing of the form.
  std::string lens = dir / "lens";
};

// Each form, under a name that says nothing of it and through standard
// input, gives the focal length of the thick-lens formula with no option.
TEST_F(LensInputTest, EveryFormIsReadByItsContent) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"JsonTable", kJson},
      {"JsonWithAByteOrderMark", "\xEF\xBB\xBF" + kJson},
      {"JsonInUtf16BigEndian", testing::Utf16Bytes(kJson, ByteOrder::BigEndian)},
      {"CsvTable", kCsv},
      {"CsvWithAByteOrderMark", "\xEF\xBB\xBF" + kCsv},
      {"CsvInUtf16LittleEndian", testing::Utf16Bytes(kCsv, ByteOrder::LittleEndian)},
      {"LensFileUnderAnotherName", kLensFile},
      {"LensFileInUtf16", testing::Utf16Bytes(kLensFile, ByteOrder::LittleEndian)},
      {"LensFileNamedInLatin1", "NAME Linse f\xfcr 1.5\r\n" + kLensFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(lens, c.bytes);
    const auto o = RunCommand({"info", lens, "--json"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_NEAR(json::parse(o.out)["wavelengths"][0]["efl"].get<double>(), kEfl, kEfl * 1e-12);
    std::istringstream in(c.bytes);
    std::ostringstream out, err;
    ASSERT_EQ(RunCommandLine({"info", "-", "--json"}, in, out, err), 0) << err.str();
    EXPECT_NEAR(json::parse(out.str())["wavelengths"][0]["efl"].get<double>(), kEfl, kEfl * 1e-12);
  }
}

// Every command that takes a lens takes every form: the design file each
// writes from a lens file is the one import writes.
TEST_F(LensInputTest, EveryCommandTakesEveryForm) {
  WriteFile(lens, kLensFile);
  ASSERT_EQ(RunCommand({"import", lens, "-o", dir / "lens.txt"}).status, 0);
  const struct {
    std::vector<std::string> arguments;
  } runs[] = {
      {{"draw", lens, "--width", "40"}},
      {{"aberrations", lens, "--epd", "10mm"}},
      {{"sweep", lens, "--ray", "0,1mm", "-o", dir / "lens.res"}},
      {{"export", lens, "--format", "csv"}},
      {{"glasses", "--design", lens}},
      {{"solve", lens, "--vary", "surface:2", "--target", "efl=60mm", "-o", dir / "solved.txt"}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.arguments.front());
    const auto o = RunCommand(r.arguments);
    EXPECT_EQ(o.status, 0) << o.err;
  }
  ASSERT_EQ(RunCommand({"table", dir / "lens.txt", dir / "lens.res"}).status, 0);
  const auto table = RunCommand({"table", lens, dir / "lens.res"});
  EXPECT_EQ(table.status, 0) << table.err;
  // In the lens file's millimetres, as the design file's with --units mm.
  EXPECT_EQ(table.out, RunCommand({"table", dir / "lens.txt", dir / "lens.res", "--units", "mm"}).out);
}

// What is none of the forms, or a form its reader refuses, is named for
// what it looks like and where reading stopped.
TEST_F(LensInputTest, WhatNoReaderTakesIsNamedWithWhereItStopped) {
  const struct {
    const char* name;
    std::string bytes;
    std::string message; // after the file's name
  } cases[] = {
      {"Words", "hello world\n",
       " line 1: 'hello world' opens none of the forms of a lens: no design file (a line of seven counts), lens "
       "file (a keyword line: VERS, NAME, UNIT, SURF, ...) or table (JSON's \"{\", or a CSV header naming surface, "
       "radius, distance and medium)"},
      // A prescription's header that lacks a column is the table's to refuse.
      {"CsvTableWithoutItsDistances", "surface,radius (mm),index at 587.6 nm\r\n1,37.4,1.61272\r\n",
       ": line 1 (the header): the header names the columns surface, radius, distance and medium"},
      {"JsonCutShort", R"({"units": "mm", "surf)",
       ": parse error at line 1, column 22: syntax error while parsing object key - invalid string: missing "
       "closing quote; last read: '\"surf'; expected string literal"},
      {"LensFileWithAMirror", "VERS 1 0 0\nUNIT MM\nSURF 0\n DISZ INFINITY\nSURF 1\n GLAS MIRROR\n DISZ 5\nSURF 2\n",
       " surface 1 is a mirror (GLAS MIRROR): only refracting systems are read"},
      // The commands' own JSON and CSV, and a results file, as before.
      {"TheCommandsJson", "{\"design\": \"lens.txt\"}\n", " is JSON, not a design file"},
      {"ASweepsCsv", "\"wavelength (nm)\",\"focal distance\"\r\n656.3,.09830508\r\n",
       " is a CSV table, not a design file"},
      {"AResultsFile", "9.830508E-02\r\n", " is a results file, not a design file"},
      // The dialogue's report of a design, refused at its title as before.
      {"AReport", "Lens\r\n \r\nElement 1 Index at 5.5E-07 meters = 1.5\r\nIndex before element 1= 1\r\n"
                  "Index after element 1= 1\r\n",
       " line 1: 'Lens' is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(lens, c.bytes);
    const auto o = RunCommand({"info", lens});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "vitraro: " + lens + c.message + "\n");
    EXPECT_EQ(o.out, "");
  }
}

} // namespace
} // namespace vitraro
