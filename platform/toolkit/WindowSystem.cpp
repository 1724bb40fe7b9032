// Which window system Qt runs on, read once from the platform name it reports.
// Deliberately not: a guess before the application exists; until then nothing is X11 or Wayland.
#include "platform/toolkit/WindowSystem.h"

#include <QGuiApplication>

namespace {

enum class System { Unknown, X11, Wayland, Other };

System TheSystem()
{
    if (!qGuiApp)
        return System::Unknown;
    // The platform is fixed when the application is made.
    static const System system = [] {
        const QString name = QGuiApplication::platformName();
        if (name == QLatin1String("xcb"))
            return System::X11;
        if (name.startsWith(QLatin1String("wayland")))
            return System::Wayland;
        return System::Other;
    }();
    return system;
}

}  // namespace

bool SwapNeedsCurrent()
{
    return TheSystem() == System::Wayland;
}

bool PointerCanBeMoved()
{
    return TheSystem() != System::Wayland;
}

bool TitleBarMaximisesFixedSize()
{
    return TheSystem() == System::Wayland;
}

bool WindowsAreWaylandWindows()
{
    return TheSystem() == System::Wayland;
}

bool WindowsAreX11Windows()
{
    return TheSystem() == System::X11;
}
