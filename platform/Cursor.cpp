// The busy cursor on Qt's override cursor, sent to the X server at once.
// Deliberately not: flushing other window systems' requests (there the cursor changes when the loop runs).
#include "platform/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include <xcb/xcb.h>

namespace {

bool shown = false;

// Qt sends its requests when the event loop runs; the work that wanted the
// busy cursor holds the loop up.
void SendNow()
{
    // The offscreen platform answers as X11 with a display but no connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection())
        xcb_flush(x11->connection());
}

}  // namespace

void SetBusyCursor(bool busy)
{
    if (busy == shown || !qGuiApp)
        return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
    shown = busy;
    SendNow();
}

bool BusyCursorShown()
{
    return shown;
}
