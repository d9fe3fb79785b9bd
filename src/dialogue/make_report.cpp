#include "dialogue/make_report.h"

#include <string>

#include "files/report.h"

namespace vitraro {

namespace {
constexpr int kReportChannel = 3;
} // namespace

void MakeReport(Session& s) {
  Console& c = s.console;
  const std::string name = c.AskText("File to write report to: ");
  // Opened before the title is asked: a name that cannot be written stops
  // the dialogue here.
  s.files.OpenForWriting(name, kReportChannel);
  const std::string title = c.AskText("Title of Report: ");
  WriteReport(s.files, kReportChannel, title, s.design);
  s.files.CloseChannel(kReportChannel);
}

} // namespace vitraro
