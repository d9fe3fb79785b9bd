#include "dialogue/options.h"
#include "dialogue/save_load.h"
#include "dialogue/wavelengths.h"
#include "files/design_file.h"
#include "program/program.h"

namespace vitraro {

namespace {

// The old-data answer counts when, upper-cased, it is "Y".
bool MeansOldData(const std::string& answer) { return answer.size() == 1 && Console::UpperCase(answer[0]) == 'Y'; }

} // namespace

void StartUp(Session& s) {
  Design& d = s.design;
  Console& c = s.console;

  c.ClearScreen();
  c.MoveCursor(10, 1);
  s.OldDataAnswer = c.AskText(" Do you wish to use the old data(y/n) :");
  if (MeansOldData(s.OldDataAnswer)) {
    s.UsingOldDesign = 1;
    s.DesignFileName = c.AskText("File from which to retrieve data: ");
    c.ClearScreen();
    c.MoveCursor(15, 15);
    c.PrintLine("Searching...");
    ReadDesignHeader(s.DesignFileName, d);
  } else {
    c.ClearScreen();
    s.UsingOldDesign = 0;
    c.MoveCursor(10, 10);
    d.ElementCount = c.AskSingle("How many lens elements: ");
    DeriveCounts(d);
  }

  SizeSampleTables(d, s.UsingOldDesign == 0 ? DesignSource::New : DesignSource::File);
  s.Work(); // the working arrays of the evaluations, after the design's own tables
  c.ClearScreen();

  if (s.UsingOldDesign == 0) {
    IntroduceOptions(s);
    ChooseWavelengths(s, d.WavelengthCount);
  }

  SizeIndexTable(d);

  if (MeansOldData(s.OldDataAnswer)) LoadDesign(s);

  MainMenu(s);
}

} // namespace vitraro
