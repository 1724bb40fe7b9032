// Supplies standard streams that cannot end, misdirect or stall the program: a closed, full, stalled
// or size-limited stderr loses the line, nothing more. Deliberately not: retrying or buffering what
// could not be written.
#pragma once

#include <string>

// Run first in main. A standard stream the program was started without is
// opened on /dev/null, so that no file the program opens later (the display's
// socket, a picture) takes its number and receives its lines, and opened
// for the other direction, so that using it fails as it would closed; a write to a
// pipe whose reader has gone fails instead of killing the process (SIGPIPE
// is ignored), and so does a write beyond the file-size limit (SIGXFSZ);
// every write's failure is ignored where it is made. A stderr that is a
// pipe or a terminal is opened afresh, non-blocking, for this process alone:
// a reader that does not read (a terminal stopped with Ctrl-S) makes the
// process's lines fail at once instead of stopping it in the write.
void KeepStandardStreamsHarmless();

// Writes `line` and a line feed on stderr in one write, or drops it when
// stderr cannot take it at once (a reader that does not read, a full disk,
// the file-size limit). `line` is written as it is: what it quotes from
// outside the program must have been made safe with TerminalSafe.
void WriteErrorLine(const std::string& line);

// The name the program was started under, made safe for a terminal: the
// start of its lines on stderr.
std::string ProgramName();
