// The application object on QApplication: one event loop, ended only by a quit request.
// Deliberately not: handing Qt the command line, or letting a closed window end the run.
#include "platform/Application.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/Form.h"

TApplication* Application = new TApplication;

namespace {

// Qt keeps a reference to argc and argv for the application's lifetime. The
// program takes no arguments, so Qt is handed the program name alone.
int qtArgc = 1;
char* qtArgv[] = {program_invocation_short_name, nullptr};

// While the platform plugin starts, Qt's messages are held back: if it cannot
// reach a display, one clear line replaces its warnings and its abort.
QStringList heldMessages;
void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s: cannot open a window: no display could be reached%s%s\n",
                     program_invocation_short_name, heldMessages.isEmpty() ? "" : " (",
                     heldMessages.isEmpty() ? "" : (heldMessages.first().toLocal8Bit() + ")").constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    heldMessages << text;
}

const QEvent::Type QuitRequest = static_cast<QEvent::Type>(QEvent::registerEventType());

class QuitReceiver : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QuitRequest)
            return QObject::event(e);
        QCoreApplication::exit(static_cast<int>(static_cast<QuitEvent*>(e)->code));
        return true;
    }

public:
    struct QuitEvent : QEvent {
        explicit QuitEvent(int c) : QEvent(QuitRequest), code(c) {}
        int code;
    };
};

QuitReceiver* quitReceiver = nullptr;
std::vector<TForm*> forms;

}  // namespace

void TApplication::Initialize()
{
    if (qApp)
        return;
    QtMessageHandler previous = qInstallMessageHandler(HoldStartupMessage);
    new QApplication(qtArgc, qtArgv);
    qInstallMessageHandler(previous);
    for (const QString& m : heldMessages)
        std::fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
    heldMessages.clear();

    // The main window's own close handling ends the run, not Qt's bookkeeping
    // of open windows (a closed message box must not end it either).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    quitReceiver = new QuitReceiver;
}

void TApplication::Adopt(TForm* form)
{
    forms.push_back(form);
    if (!mainForm_)
        mainForm_ = form;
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

void TApplication::ProcessMessages()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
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
    if (quitReceiver)
        QCoreApplication::postEvent(quitReceiver, new QuitReceiver::QuitEvent(ExitCode));
}

void ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                    QString::fromStdString(message), QMessageBox::Ok);
    box.exec();
}
