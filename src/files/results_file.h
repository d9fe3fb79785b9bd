// The results file of a focal-distance run: its channel, the writer of its
// lines and their reader.
//
// The file carries no labels: a parameter line "wavelength,value" for each
// varied surface or distance the run gives a sample, then a focal-distance
// line, for every evaluation at every wavelength, numbers in write form on CR
// LF lines. Which parameter a line belongs to follows only from the design:
// its variation option, which surfaces and distances it varies (sample count
// above 1) and the order in which the run's scan looks at them (ScanOrder:
// surface 1, distance 0, surface 2, distance 1, ...). ReadResultsTable walks
// that layout line by line and labels every value; a file the design cannot
// have written is refused, naming the first line that does not fit.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "files/channels.h"
#include "model/design.h"
#include "model/slots.h"
#include "model/user_error.h"
#include "optics/sweep.h"

namespace vitraro {

// The channel of the results file (the design file's too: the two are never
// open at the same time).
inline constexpr int kResultsChannel = 1;

// Opens the results file of the name given for output on its channel, written
// in place, so that the lines before a run-time error stay.
void OpenResultsFile(Channels& files, const std::string& name);
// Finishes it: every line written reaches the file.
void CloseResultsFile(Channels& files);

// The lines of a run as the results file holds them: a parameter line
// (wavelength, value) for every parameter given a sample, a focal-distance
// line for every evaluation.
class ResultsWriter : public SweepReceiver {
public:
  // On the results channel of files, which must be open for output.
  explicit ResultsWriter(Channels& files) : files_(files) {}

  void ParameterGiven(const ParameterLine& line) override { WriteLine({line.wavelengthMetres, line.value}); }
  void Evaluated(const Evaluation& e) override { WriteLine({e.focalDistance}); }

protected:
  // One line, its numbers in write form: on the channel, unless a writer
  // that sends its lines elsewhere too says otherwise.
  virtual void WriteLine(std::initializer_list<Number> numbers) { files_.WriteRecord(kResultsChannel, numbers); }

private:
  Channels& files_;
};

// A varied surface or distance of the design: one column of the table.
struct ResultsParameter : ParameterSlot {
  std::string name; // in the user's words: "surface 2 (element 1)", "thickness of element 3"
  // False for a parameter the run never gives a sample (under option 1 a
  // varied distance right after a varied surface is skipped): its column
  // holds the value the run starts from throughout.
  bool given = true;
  int counter = 0; // the sweep counter whose sample it takes (0 the fastest)
};

// One evaluation of the run.
struct ResultsRow {
  Double wavelengthMetres = 0; // the design's value for the pass
  std::vector<Double> values; // one per parameter, the value in force at this evaluation
  Single focalDistance = 0;   // as the file holds it (its 7 digits read back)
};

struct ResultsTable {
  std::vector<ResultsParameter> parameters; // in the order the run looks at them
  std::vector<ResultsRow> rows;             // in the order of the file
};

// Reads the text of a results file made by the focal-distance run of design
// d (unchanged since). A parameter's value is the last one its lines gave,
// carried forward to the evaluations where no line repeats it; before its
// first line it is the value the run starts from (sample 0, a first distance
// sample of 0 taken as the run takes it). Lines end in CR LF (a lone CR or LF
// is taken as a line end too); the last line end may be missing.
// A file that does not fit (an item that is no number, a line of the wrong
// kind, a wavelength other than the pass's, a parameter value other than the
// sample the run gives that parameter at that line, too few or too many
// lines) raises a UserError of kind ResultsFile, "line N: what was
// expected"; a file of no lines fits only a design whose run evaluates
// nothing.
ResultsTable ReadResultsTable(const Design& d, std::string_view text);

// The same for the file at path; its refusals read "PATH: line N: ...", and a
// file that cannot be read "PATH: message".
ResultsTable ReadResultsFile(const Design& d, const std::string& path);

} // namespace vitraro
