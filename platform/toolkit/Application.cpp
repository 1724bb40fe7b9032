// The application object on QApplication: one event loop, ended only by a quit request; the
// command line split between Qt and the program. Deliberately not: letting a closed window end the run.
#include "platform/toolkit/Application.h"

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/Form.h"
#include "platform/process/ResourceLimits.h"
#include "platform/process/StandardStreams.h"
#include "platform/process/TerminalText.h"
#include "platform/wayland/WaylandEvents.h"
#include "platform/wayland/WaylandPointer.h"
#include "platform/wayland/WaylandRelay.h"
#include "platform/x11/X11.h"

TApplication* Application = new TApplication;

namespace {

// Qt keeps a reference to argc and argv for the application's lifetime: the
// program's name and the toolkit options SetCommandLine found.
std::vector<char*> qtArgv{program_invocation_short_name, nullptr};
int qtArgc = 1;
std::vector<std::string> programArguments{program_invocation_short_name};

// The options Qt 6.4's application objects (QGuiApplication, QApplication)
// and its X11 and Wayland platforms take, and whether each is followed by a
// value; a later Qt that adds an option needs a row here.
struct ToolkitOption {
    const char* name;
    bool takesValue;
};
constexpr ToolkitOption toolkitOptions[] = {
    {"-platform", true},     {"-platformpluginpath", true}, {"-platformtheme", true},
    {"-plugin", true},       {"-qwindowgeometry", true},    {"-geometry", true},
    {"-qwindowtitle", true}, {"-title", true},              {"-qwindowicon", true},
    {"-icon", true},         {"-display", true},            {"-name", true},
    {"-visual", true},       {"-style", true},              {"-stylesheet", true},
    {"-session", true},      {"-reverse", false},           {"-nograb", false},
    {"-dograb", false},      {"-widgetcount", false},
};
// Written as one word with their value.
constexpr const char* toolkitOptionPrefixes[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

const ToolkitOption* FindToolkitOption(std::string arg)
{
    if (arg.rfind("--", 0) == 0)
        arg.erase(0, 1);  // Qt reads --platform as -platform
    for (const ToolkitOption& o : toolkitOptions)
        if (arg == o.name)
            return &o;
    static constexpr ToolkitOption joined{"", false};
    for (const char* prefix : toolkitOptionPrefixes)
        if (arg.rfind(prefix, 0) == 0)
            return &joined;
    return nullptr;
}

// While the platform plugin starts, Qt's messages are held back: if it cannot
// reach a display, one clear line replaces its warnings and its abort.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
QList<HeldMessage> heldMessages;

// The value that Qt's share of the command line gives an option, or none.
// Qt takes the options it reads out of argv, so they are noted before it starts.
std::optional<std::string> QtOptionValue(const std::string& name)
{
    for (int i = 1; i + 1 < qtArgc; ++i) {
        std::string arg = qtArgv[static_cast<size_t>(i)];
        if (arg.rfind("--", 0) == 0)
            arg.erase(0, 1);
        if (arg == name)
            return std::string(qtArgv[static_cast<size_t>(i) + 1]);
    }
    return std::nullopt;
}
std::optional<std::string> platformOption;
std::optional<std::string> displayOption;

// The last critical message Qt gave while its platform started, else its
// last warning, or none: a plugin names there what it could not reach,
// before Qt's own closing words.
QString LastWarning()
{
    for (QtMsgType type : {QtCriticalMsg, QtWarningMsg})
        for (auto it = heldMessages.crbegin(); it != heldMessages.crend(); ++it)
            if (it->type == type)
                return it->text.trimmed();
    return {};
}

// The platforms Qt is told to try (its -platform option, else
// QT_QPA_PLATFORM), empty where neither says.
QByteArray RequestedPlatforms()
{
    return platformOption ? QByteArray::fromStdString(*platformOption) : qgetenv("QT_QPA_PLATFORM");
}

// Where a Wayland client looks for the compositor's socket.
QString WaylandSocket()
{
    const QString name = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QStringLiteral("wayland-0")
                                                                         : qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.startsWith(QLatin1Char('/')))
        return name;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
}

// Why no window can be opened, in one line and in the program's words: a
// display that does not answer is found out here, not read from Qt's
// messages, whose wording changes from one Qt to the next. Any other
// failure names the plugin, with Qt's own fatal words where they say
// something, or else the warning before them.
QByteArray StartupFailureCause(const QString& fatal)
{
    const QByteArray platforms = RequestedPlatforms();
    // Of a list of platforms to try, the last is the one that failed last.
    const QByteArray platform = platforms.split(';').last().split(':').first().trimmed();
    const bool x11 = platform.isEmpty() || platform == "xcb";
    if (x11) {
        const QByteArray display = displayOption ? QByteArray::fromStdString(*displayOption) : qgetenv("DISPLAY");
        if (display.isEmpty())
            return "no display could be reached (DISPLAY is not set)";
        if (!XDisplayAnswers(display.constData()))
            return "no display could be reached (no X server answers at " + display + ")";
    } else if (platform.startsWith("wayland")) {
        const QString socket = WaylandSocket();
        if (socket.isEmpty())
            return "no display could be reached (XDG_RUNTIME_DIR is not set, where the Wayland compositor's "
                   "socket would be)";
        if (!QFileInfo(socket).exists())
            return "no display could be reached (no Wayland compositor at " + socket.toLocal8Bit() + ")";
    }
    const QString first = fatal.section(QLatin1Char('\n'), 0, 0).trimmed();
    const bool generic = first.isEmpty() || fatal.contains(QLatin1String("no Qt platform plugin could be initialized"));
    const QString detail = generic ? LastWarning() : first;
    QByteArray cause = "the window system plugin " + (platform.isEmpty() ? QByteArray("xcb") : platform) +
                       " could not start";
    if (!detail.isEmpty())
        cause += " (" + detail.toLocal8Bit() + ")";
    return cause;
}

// Whether Qt's platform may turn out to be Wayland's: one named among those
// to try, or none named where a Wayland compositor is announced (Qt 6.5 and
// later then try Wayland first, Qt 6.4 in a Wayland session).
bool PlatformMayBeWayland()
{
    const QByteArray platforms = RequestedPlatforms();
    if (!platforms.trimmed().isEmpty())
        return platforms.contains("wayland");
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET") ||
           qgetenv("XDG_SESSION_TYPE") == "wayland";
}

[[noreturn]] void CannotOpenAWindow(const QByteArray& cause)
{
    // The cause may quote the environment or the command line (a display's name).
    WriteErrorLine(ProgramName() + ": cannot open a window: " + TerminalSafe(cause.toStdString()));
    std::_Exit(1);
}

void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtFatalMsg)
        CannotOpenAWindow(StartupFailureCause(text));
    heldMessages.append(HeldMessage{type, text});
}

// Qt's messages once the platform runs, in Qt's own format, made safe for a
// terminal: they quote names from the environment and the command line.
void WriteToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    WriteErrorLine(TerminalSafe(qFormatLogMessage(type, context, text).toStdString()));
    if (type == QtFatalMsg)
        std::abort();
}

std::vector<TForm*> forms;

}  // namespace

void TApplication::Initialize()
{
    if (qApp)
        return;
    platformOption = QtOptionValue("-platform");
    displayOption = QtOptionValue("-display");
    const char* chosenRendererThreads = std::getenv("LP_NUM_THREADS");
    const bool rendererThreadsChosen = chosenRendererThreads && *chosenRendererThreads;
    FitToResourceLimits();
    qInstallMessageHandler(HoldStartupMessage);
    // In a burst of input a compositor's socket fills within milliseconds
    // while the program draws, and the compositor then drops the program:
    // Qt's connection goes through a relay that always reads it, and the
    // renderer leaves the relay processors to read on.
    if (PlatformMayBeWayland() && OfferWaylandRelay() && !rendererThreadsChosen)
        LeaveProcessorsBesideTheRenderer();
    new QApplication(qtArgc, qtArgv.data());
    CloseUnusedWaylandRelay();
    // A platform that started without a screen (a frame buffer that cannot
    // be opened) would abort at the first window.
    if (!QGuiApplication::primaryScreen())
        CannotOpenAWindow(QStringLiteral("the %1 platform has no screen (%2)")
                              .arg(QGuiApplication::platformName(),
                                   heldMessages.isEmpty() ? QStringLiteral("none reported")
                                                          : heldMessages.first().text.trimmed())
                              .toLocal8Bit());
    qInstallMessageHandler(WriteToolkitMessage);
    for (const HeldMessage& m : heldMessages)
        WriteErrorLine(TerminalSafe(m.text.toStdString()));
    heldMessages.clear();

    // The icon resource in every size it comes in; the toolkit picks the
    // size each place needs.
    QIcon icon;
    for (QDirIterator it(":/MAINICON", QDir::Files); it.hasNext();)
        icon.addFile(it.next());
    if (!icon.isNull())
        QGuiApplication::setWindowIcon(icon);
    // Lets a Wayland compositor match the windows with the desktop entry
    // (GLVIEWER_APP_ID.desktop, from the build) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(GLVIEWER_APP_ID));

    // The main window's own close handling ends the run, not Qt's bookkeeping
    // of open windows (a closed message box must not end it either).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    EndOnceWhenTheDisplayGoes();
    ReadWaylandEventsAsTheyCome();
    FollowWaylandPointer();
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
    // Posted events (a queued quit request among them) are sent on the way.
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

void SetCommandLine(int argc, char** argv)
{
    qtArgv.assign({program_invocation_short_name});
    programArguments.assign({program_invocation_short_name});
    for (int i = 1; i < argc; ++i) {
        // "--" ends the options, Qt's as well: it and all after it are the
        // program's.
        if (std::string_view(argv[i]) == "--") {
            programArguments.insert(programArguments.end(), argv + i, argv + argc);
            break;
        }
        const ToolkitOption* option = FindToolkitOption(argv[i]);
        if (!option) {
            programArguments.emplace_back(argv[i]);
            continue;
        }
        qtArgv.push_back(argv[i]);
        // Like Qt, an option whose value is missing at the end is dropped.
        if (option->takesValue && i + 1 < argc)
            qtArgv.push_back(argv[++i]);
    }
    qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
}

int ParamCount()
{
    return static_cast<int>(programArguments.size()) - 1;
}

std::string ParamStr(int Index)
{
    if (Index < 0 || Index > ParamCount())
        return {};
    return programArguments[static_cast<std::size_t>(Index)];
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
