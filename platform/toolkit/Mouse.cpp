// The mouse object on QCursor, checking afterwards where the pointer went.
// Deliberately not: retrying a refused move, or calling a move clipped at the screen edge a refusal.
#include "platform/toolkit/Mouse.h"

#include <QCursor>
#include <QGuiApplication>

#include "platform/toolkit/FormWindow.h"
#include "platform/toolkit/WindowSystem.h"

TMouse* Mouse = new TMouse;

TPoint TMouse::CursorPos() const
{
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

void TMouse::SetCursorPos(TPoint screenPoint)
{
    // Where the pointer cannot be placed (Wayland) it stays where the user has it.
    if (!PointerCanBeMoved())
        return;
    QCursor::setPos(screenPoint.x, screenPoint.y);
    // Qt cannot tell whether the move was allowed (Wayland never allows it),
    // so ask where the pointer is now. A point off every screen is clipped to
    // the nearest edge, which is no refusal.
    const bool onScreen = QGuiApplication::screenAt(QPoint(screenPoint.x, screenPoint.y)) != nullptr;
    if (onScreen && CursorPos() != screenPoint)
        throw EOSError("Błąd systemu: nie można przesunąć kursora myszy.");
    FormWindow::NotePointerPlaced(QPoint(screenPoint.x, screenPoint.y));
}
