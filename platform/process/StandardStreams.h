// Supplies standard streams that cannot end or misdirect the program: a closed or full stderr
// loses the line, nothing more. Deliberately not: retrying or buffering what could not be written.
#pragma once

// Run first in main. A standard stream the program was started without is
// opened on /dev/null, so that no file the program opens later (the display's
// socket, a picture) takes its number and receives its lines, and opened
// for the other direction, so that using it fails as it would closed; a write to a
// pipe whose reader has gone fails instead of killing the process (SIGPIPE
// is ignored), and every write's failure is ignored where it is made.
void KeepStandardStreamsHarmless();
