// Starting Qt's platform: the held messages, the cause of a failed start in the program's words.
// Deliberately not: Qt's wording read for a cause that can be found out (a display that does not answer).
#include "platform/toolkit/ToolkitStart.h"

#include <QApplication>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/process/StandardStreams.h"
#include "platform/process/StartupFit.h"
#include "platform/process/TerminalText.h"
#include "platform/toolkit/ProgramArguments.h"
#include "platform/x11/X11.h"

namespace {

// While the platform plugin starts, Qt's messages are held back: if it cannot
// reach a display, one clear line replaces its warnings and its abort.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
QList<HeldMessage> heldMessages;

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

}  // namespace

void StartToolkit()
{
    platformOption = ToolkitOptionValue("-platform");
    displayOption = ToolkitOptionValue("-display");
    FitToResourceLimits(PlatformMayBeWayland());
    qInstallMessageHandler(HoldStartupMessage);
    new QApplication(ToolkitArgc(), ToolkitArgv());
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
}
