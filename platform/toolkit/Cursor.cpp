// The busy cursor on Qt's override cursor, sent to the X server at once.
// Deliberately not: flushing other window systems' requests (there the cursor changes when the loop runs).
#include "platform/toolkit/Cursor.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/x11/X11.h"

namespace {

bool shown = false;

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
    // Qt sends its requests when the event loop runs; the work that wanted
    // the busy cursor holds the loop up.
    FlushX11();
}
