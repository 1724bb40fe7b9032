// ShowMessage and the handler error box on QMessageBox, its nested loop running the other windows' paint and timers.
// Deliberately not: an icon on ShowMessage's box (the error box has the critical one), other buttons,
// or an answer; it returns when the box is closed.
#include "platform/toolkit/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QWindow>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/FormWindow.h"

namespace {

// The box stands for the main window, and says so to the window manager:
// without a parent Qt names its own hidden leader window instead, and a
// manager that gives the focus back to the window a transient one stood for
// (twm) then gives it to no window, and the keys go nowhere.
void StandForTheMainWindow(QMessageBox& box)
{
    TForm* main = Application->MainForm();
    QWindow* parent = main ? FormWindow::fromHandle(main->Handle()) : nullptr;
    if (!parent)
        return;
    box.winId();  // the box's own window, to name the parent on
    if (QWindow* own = box.windowHandle())
        own->setTransientParent(parent);
}

}  // namespace

void ShowMessage(const std::string& text)
{
    QString lines = QString::fromStdString(text);
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), lines, QMessageBox::Ok);
    StandForTheMainWindow(box);
    box.exec();
}

void ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), QString::fromStdString(message),
                    QMessageBox::Ok);
    StandForTheMainWindow(box);
    box.exec();
}
