// Files being written whole under a temporary name, kept where a handler of
// the ending signals can find them: should the program be ended from
// outside, they are removed and the files they would replace stay as they
// were.
#pragma once

#include <string>

namespace vitraro {

// Records the temporary file; returns its place in the record (or -1 when
// the record is full, and the file is then not removed on such an end).
int RegisterUnfinishedFile(const std::string& path);
// The file was completed or abandoned by the program itself.
void ForgetUnfinishedFile(int place);
// Removes every file still recorded. Async-signal-safe.
void RemoveUnfinishedFiles();

} // namespace vitraro
