// Supplies the busy cursor: shown over every window of the program while the user-interface
// thread works and takes no input. Deliberately not: other shapes, or a cursor per window.
#pragma once

// Shows the busy cursor, or the normal one again. Takes effect at once,
// without waiting for the event loop: the work that the busy cursor
// announces keeps the loop from running.
void SetBusyCursor(bool busy);
