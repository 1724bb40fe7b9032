// Internal: a window of fixed size through the maximising and full screen that Qt's own title
// bar (Wayland) offers it. Deliberately not: asking for either state; the user or the compositor does.
#pragma once

#include <QSize>

class QWindow;

// On Wayland the title bar is Qt's own, and it offers maximising even to a
// window of fixed size. A maximised window must then commit exactly the size
// the compositor configured (Weston ends a client that does not), and Qt
// bounds every size it takes by the window's maximum. So a request to
// maximise (or to go full screen) lifts that bound before the compositor
// answers, and the picture keeps its own size at the lower left, as the
// toolkit's own maximising does. A request to restore is only a request: the
// maximised size stays in force until the compositor gives back the fixed
// size, and only then does the bound return, which would otherwise shrink the
// window under a maximised state the compositor still holds.
class FixedSizeStates {
public:
    // Follows WINDOW's state and size; FIXED (empty while the window is
    // sizeable) is read each time they change.
    FixedSizeStates(QWindow* window, const QSize& fixed);

private:
    void boundOnceRestored();

    QWindow* const window_;
    const QSize& fixed_;
};
