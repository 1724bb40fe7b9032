// Internal: the Wayland compositor's events read off the connection as they come, on a thread
// of their own. Deliberately not: delivering any event; Qt still dispatches every one of them on
// the user-interface thread, in order.
#pragma once

// Where Qt's platform is Wayland: reads the compositor's connection whenever
// it has something, while the user-interface thread draws, so that no burst
// of input fills it (a compositor drops a client that does not take what it
// sends); the events wait in Qt's own queue. When the compositor drops the
// connection, one line says why and the process ends with status 1.
// Elsewhere nothing.
void ReadWaylandEventsAsTheyCome();
