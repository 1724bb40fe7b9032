// Internal: the compositor's key presses and releases, seen by a keyboard of the program's own on
// the reader's queue as they arrive, for the key repeat judge. Deliberately not: handling any key;
// Qt's keyboard still delivers every press.
#pragma once

struct wl_display;
struct wl_event_queue;

// Binds every seat's keyboard on QUEUE (read and dispatched by the reader of
// WaylandEvents.cpp) and feeds WaylandKeyRepeats() from it.
void WatchWaylandKeys(wl_display* display, wl_event_queue* queue);
