// Internal: the compositor's end of the Wayland connection, taken over by a thread that always
// reads what the compositor sends, whatever Qt's threads are doing; Qt's end gets it at Qt's own
// pace. Deliberately not: changing or dropping any message (the key watcher only looks); bytes
// and descriptors pass on in order, both ways.
#pragma once

// Before Qt's platform starts, where it may be Wayland's: connects to the
// compositor as libwayland would and offers libwayland (WAYLAND_SOCKET) its
// end of a socket pair of the program's own instead; the compositor's socket
// is the relay's. A compositor drops a client whose socket fills; the relay
// never lets it fill, holding what Qt has not taken yet in memory. When the
// compositor closes its end, Qt gets everything the compositor sent, and
// then the end of the connection. Where no compositor answers nothing is
// offered, and Qt's own attempt finds out why. True where the relay runs.
bool OfferWaylandRelay();

// Once Qt's platform runs: where it took no Wayland connection, the offered
// one closes and WAYLAND_SOCKET goes.
void CloseUnusedWaylandRelay();
