// Internal: Qt's platform started for the application object, or one line why no window can open.
// Deliberately not: anything after the platform runs (the windows' icon, the display's watch).
#pragma once

// Puts the process within its limits (those of Wayland where the platform
// may be Wayland's) and makes Qt's application object with the toolkit's
// share of the command line. Where the platform cannot reach a
// display (or starts without a screen) it prints one line in the program's
// words and ends the process with status 1. Qt's messages are held back
// while the platform starts, and shown made safe for a terminal from then on.
void StartToolkit();
