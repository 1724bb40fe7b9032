// The application object on QApplication: one event loop, ended only by a quit request.
// Deliberately not: letting a closed window end the run; starting Qt's platform (ToolkitStart.cpp).
#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QMetaObject>
#include <QString>

#include <vector>

#include "platform/toolkit/Form.h"
#include "platform/toolkit/ToolkitStart.h"
#include "platform/wayland/WaylandEvents.h"
#include "platform/wayland/WaylandPointer.h"
#include "platform/x11/X11.h"

TApplication* Application = new TApplication;

namespace {

std::vector<TForm*> forms;

// The icon resource in every size it comes in (the toolkit picks the size
// each place needs), and the name a Wayland compositor matches the windows
// with the desktop entry (GLVIEWER_APP_ID.desktop, from the build) and its icon by.
void NameTheWindows()
{
    QIcon icon;
    for (QDirIterator it(":/MAINICON", QDir::Files); it.hasNext();)
        icon.addFile(it.next());
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral(GLVIEWER_APP_ID));
}

// What goes on beside the windows' own events: the display's loss ends the
// run with one line; on Wayland the pointer is followed for the client
// area's outermost pixels.
void WatchTheWindowSystem()
{
    EndOnceWhenTheDisplayGoes();
    WatchForALostWaylandConnection();
    FollowWaylandPointer();
}

}  // namespace

void TApplication::Initialize()
{
    if (qApp)
        return;
    StartToolkit();
    NameTheWindows();
    // The main window's own close handling ends the run, not Qt's bookkeeping
    // of open windows (a closed message box must not end it either).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    WatchTheWindowSystem();
}

void TApplication::Adopt(TForm* form)
{
    forms.push_back(form);
    if (!mainForm_) {
        mainForm_ = form;
        form->closed_ = [this] { Terminate(); };
    }
    form->DoCreate();
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    const int code = QApplication::exec();
    DestroyForms();
    return code;
}

void TApplication::Terminate()
{
    PostQuitMessage(0);
}

void TApplication::DestroyForms()
{
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        delete *it;
    forms.clear();
    mainForm_ = nullptr;
}

void PostQuitMessage(int ExitCode)
{
    // The queue holds one quit request at most: one asked for while another
    // waits (the close handler's, then the main form's own) is that request,
    // and the loop ends with the first one's code.
    static bool waiting = false;
    if (!qApp || waiting)
        return;
    waiting = true;
    QMetaObject::invokeMethod(qApp, [ExitCode] {
        waiting = false;
        QCoreApplication::exit(ExitCode);
    }, Qt::QueuedConnection);
}
