// Internal: the one line for a lost Wayland connection. Deliberately not: reading the connection;
// Qt reads and dispatches every event of it.
#pragma once

// Where Qt's platform is Wayland: when the compositor drops the connection
// or refuses a request, one line says why (a refusal, the program dropped
// by a compositor that still runs, or the compositor gone) and the process
// ends with status 1. Elsewhere nothing.
void WatchForALostWaylandConnection();
