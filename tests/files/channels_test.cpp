/*
 * Exercises channels through real files in a scratch directory: a test writes or prints records,
 * closes the channel, then compares the file's bytes or reads the numbers back one by one.
 * Refusals are mostly caught by ErrorOf, which turns a thrown RunTimeError into its message for
 * comparison. Later tests turn to what the system imposes: full devices, size limits, pipes, links
 * and directories that may not be written. How a channel is ended matters throughout, since
 * CloseChannel completes a file opened with Replacement::WholeFile while CloseAll abandons it.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "files/channels.h"
#include "files/file_system.h"
#include "model/run_time_error.h"
#include "support/scratch.h"
#include "support/run_time_errors.h"

namespace vitraro {
namespace {

using testing::ReadFile;
using testing::ScratchDirectory;
using testing::WriteFile;

// Gives "none" when f returns normally, so comparing with a message also fails if nothing was
// raised. An exception of another type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunTimeError& e) {
    return e.Message();
  }
  return "none";
}

TEST(Channels, RecordsAreWrittenInWriteAndPrintFormWithCrLf) {
  ScratchDirectory dir;
  Channels files;
  files.OpenForWriting(dir / "out", 1);
  // The write form joins items with bare commas and drops the zero before the point: -0.05 becomes
  // "-.05".
  files.WriteRecord(1, {Single{1}, Single{3}, Double{-0.05}, Integer{101}});
  files.WriteRecord(1, {Double{5.5e-7}});
  // The print form puts a blank before a number that is not negative and one after it, so
  // "Curvature Range " followed by 1 shows two blanks before the digit.
  files.PrintRecord(1, {std::string_view("Curvature Range "), Single{1}, std::string_view("="), Double{0.05}});
  // The false leaves out the CR LF, so the file ends right after "no end".
  files.PrintRecord(1, {std::string_view("no end")}, false);
  files.CloseChannel(1);
  EXPECT_EQ(ReadFile(dir / "out"), "1,3,-.05,101\r\n.00000055\r\nCurvature Range  1 = .05 \r\nno end");
}

// A line of many long numbers, gathered in parts, is the numbers joined by
// ","; a number without a text ends the record with the line so far written;
// a text of any length is written whole.
TEST(Channels, LongRecordsAndANumberWithoutText) {
  ScratchDirectory dir;
  Channels files;
  files.OpenForWriting(dir / "out", 1);
  const Double third = StoreDouble(-1.0L / 3.0L);
  files.WriteRecord(1, {third, third, third, third, third, third, third, third, third, third, third, third, third,
                        third, third, Single{2}, Integer{-7}});
  // Infinity has no text. "1.5," is already in the record by then, the 2 is never reached and no
  // line end follows, so the next record printed carries on the same line.
  EXPECT_EQ(ErrorOf([&] {
              files.WriteRecord(1, {Double{1.5}, std::numeric_limits<Double>::infinity(), Double{2}});
            }),
            "Overflow");
  // A text longer than the channel gathers before it writes goes whole.
  const std::string text(200000, 'x');
  files.PrintRecord(1, {std::string_view(text), Single{3}});
  files.CloseChannel(1);
  std::string want;
  for (int k = 0; k < 15; ++k) want += "-.3333333333333333,";
  want += "2,-7\r\n1.5," + text + " 3 \r\n";
  EXPECT_EQ(ReadFile(dir / "out"), want);
}

// A channel keeps the texts of numbers it was given: whatever it has kept, a
// record is the one made afresh. Values of all three kinds, some alike in
// value or in bits across kinds, and many more values than it keeps, in
// every order.
TEST(Channels, RecordsOfRepeatedNumbersAreTheRecordsMadeAfresh) {
  // SINGLE 0.1 and DOUBLE 0.1f are equal in value but are written ".1" and ".1000000014901161". A
  // SINGLE and a DOUBLE are also both built from the bits 0xFFFF. A kept text found by value or by
  // bits alone, without the kind, would come out wrong here.
  std::vector<Number> numbers = {Single{0.1f}, Double{0.1f}, Double{0.1}, Integer{1}, Single{1}, Double{1}, Integer{-1},
                                 std::bit_cast<Single>(std::uint32_t{0xFFFF}),
                                 std::bit_cast<Double>(std::uint64_t{0xFFFF}), Double{-0.0}, Single{0},
                                 // DOUBLEs whose bit patterns are those of a SINGLE 0 and an
                                 // INTEGER 1 with a mark of their kind above them.
                                 Double{2}, std::bit_cast<Double>(std::uint64_t{1} << 61 | 1)};
  for (int k = 0; k < 600; ++k) numbers.push_back(Double{1 + k * 0.0123});
  // A fixed seed lets a failing order be repeated with the same standard library.
  std::mt19937 random(5);
  ScratchDirectory dir;
  Channels files;
  files.OpenForWriting(dir / "out", 1);
  std::string want;
  for (int round = 0; round < 6; ++round) {
    std::shuffle(numbers.begin(), numbers.end(), random);
    // The 613 values make 306 pairs a round; the one shuffled to the end is left out of that
    // round.
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
      files.WriteRecord(1, {numbers[k], numbers[k + 1]});
      // The expected text is built without the channel, so nothing the channel has kept can affect
      // it.
      AppendWrittenRecord(want, {numbers[k], numbers[k + 1]});
    }
  }
  files.CloseChannel(1);
  EXPECT_EQ(ReadFile(dir / "out"), want);
  EXPECT_NE(want.find(".1000000014901161"), std::string::npos);
}

// The bytes of a file and the numbers that successive reads must take from it, in order. The read
// after the last of them must fail.
struct ReadCase {
  const char* bytes;
  std::vector<Double> values;
};

TEST(Channels, TheFileReadingRuleTakesItemsWhereverTheLinesEnd) {
  const ReadCase cases[] = {
      {"1,3,2\r\n.05\r\n", {1, 3, 2, 0.05}},
      {"1\r\n2", {1, 2}},                        // no CR LF after the last line
      {"1\n2\r\n", {12}},                        // a lone LF joins its neighbours
      {"  7 , 8\r\n", {7, 8}},                   // blanks around items
      {"1,,2\r\n", {1, 0, 2}},                   // an empty item is 0
      {"1,\r\n2\r\n", {1, 0, 2}},                // a comma that ends a line
      {"\r\n5\r\n", {0, 5}},                     // an empty line is an empty item
      {"12abc,x9,-.5D-3\r\n", {12, 0, -0.0005}}, // leading numeric part
      {"3 4\r\n", {3, 4}},                       // a blank ends an item
  };
  for (const auto& c : cases) {
    ScratchDirectory dir;
    WriteFile(dir / "in", c.bytes);
    Channels files;
    files.OpenForReading(dir / "in", 1);
    for (Double expected : c.values) EXPECT_EQ(files.ReadDouble(1), expected) << c.bytes;
    // A line end closes an item but does not start another: "1,3,2\r\n.05\r\n" holds four items,
    // not four and an empty fifth.
    EXPECT_EQ(ErrorOf([&] { files.ReadDouble(1); }), "Input past end of file") << c.bytes;
    files.CloseChannel(1);
  }
}

TEST(Channels, WrittenNumbersReadBackToTheValueTheirTextShows) {
  ScratchDirectory dir;
  // Several of these need more than the 16 digits a DOUBLE is written with, so the expected value
  // is that of the shortened text: 1.0003000497817993 comes back as 1.000300049781799.
  const Double values[] = {1.0003000497817993, 6.562999877929688e-07, -1e300, 0.1, 123456789012345678.0};
  Channels files;
  files.OpenForWriting(dir / "f", 1);
  for (Double v : values) files.WriteRecord(1, {v});
  files.WriteRecord(1, {Single{0.1f}, Integer{-3}});
  // The largest values: their texts round up past them and still read back.
  const Double largest = std::numeric_limits<Double>::max();
  files.WriteRecord(1, {largest, -largest, std::nextafter(largest, 0.0)});
  files.WriteRecord(1, {std::numeric_limits<Single>::max()});
  files.CloseChannel(1);
  files.OpenForReading(dir / "f", 1);
  EXPECT_EQ(files.ReadDouble(1), 1.000300049781799);
  EXPECT_EQ(files.ReadDouble(1), 6.562999877929688e-07);
  EXPECT_EQ(files.ReadDouble(1), -1e300);
  EXPECT_EQ(files.ReadDouble(1), 0.1);
  EXPECT_EQ(files.ReadDouble(1), 1.234567890123457e17);
  EXPECT_EQ(files.ReadSingle(1), 0.1f);
  EXPECT_EQ(files.ReadInteger(1), -3);
  EXPECT_EQ(files.ReadDouble(1), largest);
  EXPECT_EQ(files.ReadDouble(1), -largest);
  EXPECT_EQ(files.ReadDouble(1), largest); // the same 16 digits
  // Seven digits make the largest SINGLE, about 3.4028235E+38, into 3.402823E+38, so a slightly
  // smaller SINGLE comes back.
  EXPECT_EQ(files.ReadSingle(1), 3.402823e38f);
  files.CloseChannel(1);
}

TEST(Channels, OperatingSystemErrorsHaveTheSystemsMessages) {
  ScratchDirectory dir;
  Channels files;
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading(dir / "missing", 1); }), "File not found");
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading(dir / "no/such", 1); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(dir / "no/such", 1); }), "Path not found");
  // A missing directory is reported when the file is opened, not when CloseChannel completes it.
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(dir / "no/such", 1, Replacement::WholeFile); }), "Path not found");
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("", 1); }), "Bad file name");
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(std::string(5000, 'n'), 1); }), "Bad file name");
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(dir.path(), 1); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading(dir.path(), 1); }), "Path/File access error");
  // The system lets nobody create files in /sys, root included, so this holds whoever runs the
  // test.
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting("/sys/vitraro-cannot-be-here", 1); }), "Path/File access error");
  files.OpenForWriting("/dev/full", 3);
  // Every write to /dev/full fails for want of space. The short text is only gathered here, so the
  // error appears when the channel is closed.
  files.PrintRecord(3, {std::string_view("x")});
  EXPECT_EQ(ErrorOf([&] { files.CloseChannel(3); }), "Disk full");
  // A close that fails still frees the channel.
  EXPECT_FALSE(files.IsOpen(3));
}

// Each error of the channels and of the operating system's files carries its
// kind, which the code that handles one apart goes by, beside its message.
TEST(Channels, EachErrorCarriesItsKindBesideItsMessage) {
  ScratchDirectory dir;
  WriteFile(dir / "in", "1\r\n");
  Channels files;
  files.OpenForReading(dir / "in", 1);
  // Takes the only number in the file, so that the case reading past the end finds nothing left.
  files.ReadSingle(1);
  files.OpenForWriting("/dev/full", 2);
  files.PrintRecord(2, {std::string_view("x")});
  // The cases share the state set up above: channel 1 open for reading and used up, channel 2
  // holding text its device will refuse. Channel 3 serves several cases, which works only because
  // a failed open leaves it closed.
  const testing::RaisingCase cases[] = {
      {"channel 0", [&] { files.OpenForReading(dir / "in", 0); }, ErrorKind::BadFileNumber, "Bad file number"},
      {"channel 5", [&] { files.OpenForWriting(dir / "out", 5); }, ErrorKind::BadFileNumber, "Bad file number"},
      {"a channel not open", [&] { files.ReadSingle(3); }, ErrorKind::BadFileNumber, "Bad file number"},
      {"writing to a channel read", [&] { files.WriteRecord(1, {Single{1}}); }, ErrorKind::BadFileMode,
       "Bad file mode"},
      {"an open channel opened again", [&] { files.OpenForWriting(dir / "out", 1); }, ErrorKind::FileAlreadyOpen,
       "File already open"},
      {"no name", [&] { files.OpenForWriting("", 3); }, ErrorKind::BadFileName, "Bad file name"},
      {"a name too long", [&] { files.OpenForReading(std::string(5000, 'n'), 3); }, ErrorKind::BadFileName,
       "Bad file name"},
      {"reading past the end", [&] { files.ReadSingle(1); }, ErrorKind::InputPastEndOfFile, "Input past end of file"},
      {"a file not there", [&] { files.OpenForReading(dir / "missing", 3); }, ErrorKind::FileNotFound,
       "File not found"},
      {"a directory not there", [&] { files.OpenForWriting(dir / "no/such", 3); }, ErrorKind::PathNotFound,
       "Path not found"},
      {"a directory read", [&] { files.OpenForReading(dir.path(), 3); }, ErrorKind::PathFileAccessError,
       "Path/File access error"},
      {"a full device", [&] { files.CloseChannel(2); }, ErrorKind::DiskFull, "Disk full"},
  };
  testing::ExpectEachRaises(cases);
  EXPECT_FALSE(files.IsOpen(2));
  EXPECT_FALSE(files.IsOpen(3));
}

TEST(Channels, AFileWrittenWholeReplacesTheOldOneOnlyWhenComplete) {
  ScratchDirectory dir;
  WriteFile(dir / "design", "old\r\n");
  {
    Channels files;
    files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
    files.WriteRecord(1, {Single{1}});
    // Until CloseChannel, a reader of the name still sees the old file in full.
    EXPECT_EQ(ReadFile(dir / "design"), "old\r\n");
    files.CloseAll(); // a failure on the way: abandoned
  }
  EXPECT_EQ(ReadFile(dir / "design"), "old\r\n");
  Channels files;
  files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
  files.WriteRecord(1, {Single{2}});
  files.CloseChannel(1);
  EXPECT_EQ(ReadFile(dir / "design"), "2\r\n");
  // Nothing is left beside it.
  int entries = 0;
  // Any helper file left behind would raise the count above the design itself.
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Channels, AFileWrittenInPlaceKeepsWhatWasWrittenBeforeAFailure) {
  ScratchDirectory dir;
  Channels files;
  files.OpenForWriting(dir / "results", 1);
  files.WriteRecord(1, {Single{0.5f}});
  // Unlike a file replaced whole, one written in place keeps its records after CloseAll, including
  // those still gathered in the channel.
  files.CloseAll();
  EXPECT_EQ(ReadFile(dir / "results"), ".5\r\n");
}

TEST(Channels, AFileSizeLimitIsADiskFullAndTheOldDesignStays) {
  ScratchDirectory dir;
  WriteFile(dir / "design", "old\r\n");
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process; when it is ignored, the write past the limit fails with
  // an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again without special rights. The records,
  // 12 bytes each, would come to 1,200,000 bytes, far past 1000.
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  std::string message;
  {
    Channels files;
    files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
    // The message is kept and compared only after the limit is lifted, because the limit applies
    // to every file the process writes.
    message = ErrorOf([&] {
      for (int i = 0; i < 100000; ++i) files.WriteRecord(1, {Double{0.123456789}});
      files.CloseChannel(1);
    });
    files.CloseAll();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(message, "Disk full");
  EXPECT_EQ(ReadFile(dir / "design"), "old\r\n");
}

TEST(Channels, OnlyPlainFilesAreReadAndAPipeNeverHoldsTheProgram) {
  ScratchDirectory dir;
  // An ordinary open of a pipe for reading waits for a writer, so a wrong open would hang this
  // test rather than fail it.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  Channels files;
  // Neither a device that never ends nor a pipe nobody writes to.
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading("/dev/zero", 1); }), "Path/File access error");
  EXPECT_EQ(ErrorOf([&] { files.OpenForReading(dir / "pipe", 1); }), "Path/File access error");
  // A pipe nobody reads is a device that is not there.
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(dir / "pipe", 1, Replacement::WholeFile); }), "Device unavailable");
  EXPECT_FALSE(files.IsOpen(1));
}

TEST(Channels, AnItemWithoutAnEndReadsItsValueInFixedMemory) {
  ScratchDirectory dir;
  WriteFile(dir / "long", ".5" + std::string(1 << 20, '0') + "\r\n7");
  Channels files;
  files.OpenForReading(dir / "long", 1);
  EXPECT_EQ(files.ReadDouble(1), 0.5);
  // Reading 7 next shows that the first item's million zeros were all consumed with it.
  EXPECT_EQ(files.ReadDouble(1), 7.0);
  files.CloseChannel(1);
}

TEST(Channels, AFileIsReadWholeAndASourceOnlyUpToItsLimit) {
  ScratchDirectory dir;
  // Past one read's chunk, with every byte value.
  std::string bytes;
  // 196,625 bytes, not a multiple of 65536. Since 7 is odd, i * 7 runs through all 256 byte
  // values, NUL among them.
  for (int i = 0; i < 3 * 65536 + 17; ++i) bytes += static_cast<char>(i * 7);
  WriteFile(dir / "whole", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "whole"), bytes);
  WriteFile(dir / "empty", "");
  EXPECT_EQ(ReadWholeFile(dir / "empty"), "");
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile(dir / "absent"); }), "File not found");
  EXPECT_EQ(ErrorOf([&] { ReadWholeFile("/dev/zero"); }), "Path/File access error");
  // A source of exactly the limit is read; one byte more is not.
  TextSource atLimit(bytes);
  EXPECT_EQ(ReadWhole(atLimit, bytes.size()), bytes);
  TextSource past(bytes);
  // Past the limit there is no text at all, rather than one cut short.
  EXPECT_EQ(ReadWhole(past, bytes.size() - 1), std::nullopt);
}

TEST(Channels, AFileWrittenWholeTakesEveryNameTheSystemTakes) {
  ScratchDirectory dir;
  // Common Linux file systems allow 255 bytes in a name, so a helper name made by adding more than
  // five characters to this one would be refused.
  const std::string longName = dir / std::string(250, 'n');
  WriteFile(longName, "old");
  Channels files;
  files.OpenForWriting(longName, 1, Replacement::WholeFile);
  files.WriteRecord(1, {Single{1}});
  files.CloseChannel(1);
  EXPECT_EQ(ReadFile(longName), "1\r\n");
}

TEST(Channels, LinksArePassedThroughToWhatTheyNameAndStayLinks) {
  ScratchDirectory dir;
  // A relative target counts from the link's own directory, not from where the program runs.
  ASSERT_EQ(::symlink("target.dat", (dir / "link.dat").c_str()), 0);
  ASSERT_EQ(::symlink("missing-dir/x.dat", (dir / "nowhere.dat").c_str()), 0);
  Channels files;
  for (int round = 0; round < 2; ++round) { // a link to nothing yet, then to a file
    files.OpenForWriting(dir / "link.dat", 1, Replacement::WholeFile);
    files.WriteRecord(1, {Single{static_cast<Single>(round)}});
    files.CloseChannel(1);
    // Renaming a new file onto the link's name would have replaced the link itself.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.dat"));
    EXPECT_EQ(ReadFile(dir / "target.dat"), round == 0 ? "0\r\n" : "1\r\n");
  }
  EXPECT_EQ(ErrorOf([&] { files.OpenForWriting(dir / "nowhere.dat", 1, Replacement::WholeFile); }), "Path not found");
}

TEST(Channels, AFileThatMayBeWrittenInADirectoryThatMayNotIsOverwritten) {
  // Root passes over permission checks, and only root can take on another user's identity.
  if (::geteuid() != 0) GTEST_SKIP() << "needs to drop root's rights to a plain user";
  ScratchDirectory dir;
  ::chmod(dir.path().c_str(), 0755);
  WriteFile(dir / "design", "old\r\n");
  ::chmod((dir / "design").c_str(), 0666);
  // Rights once dropped cannot be regained, so a child drops them and the test process keeps its
  // own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process may no longer change it. Exit status
    // 2 marks a failed setup, 1 a RunTimeError.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    try {
      Channels files;
      files.OpenForWriting(dir / "design", 1, Replacement::WholeFile);
      files.WriteRecord(1, {Single{2}});
      files.CloseChannel(1);
    } catch (const RunTimeError&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The plain user can create nothing beside the design, so the new text can only have gone into
  // the existing file.
  EXPECT_EQ(ReadFile(dir / "design"), "2\r\n");
}

} // namespace
} // namespace vitraro
