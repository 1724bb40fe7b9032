// Supplies text made safe for a terminal, whatever its source (the command line, the environment, file
// names, the toolkit's messages). Deliberately not: translating or shortening it.
#pragma once

#include <string>
#include <string_view>

// The text as it may go to a terminal: every byte that could forge a line or
// send the terminal a command is written as an escape, and a backslash as
// "\\", so that the escapes cannot be forged either. Escaped are the C0
// controls and DEL (\n, \r, \t, else \xHH), the C1 controls raw or as UTF-8,
// the bidirectional controls that reorder what follows them (\u202e and the
// like) and every byte that is not part of valid shortest-form UTF-8
// (\xHH). Everything else, letters of any script included, stays as it is.
std::string TerminalSafe(std::string_view text);
