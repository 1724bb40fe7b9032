// The command line split between Qt's own options and the program's
// arguments, and Qt's reading of the options it is handed (in a real X server).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QStringList>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/Application.h"
#include "tests/support/CommandLine.h"

namespace {

// The program's own arguments that SetCommandLine leaves of args.
std::vector<std::string> ProgramArguments(std::vector<std::string> args)
{
    SetTestCommandLine(std::move(args));
    std::vector<std::string> result;
    for (int i = 1; i <= ParamCount(); ++i)
        result.push_back(ParamStr(i));
    return result;
}

struct SplitCase {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> program;
};

TEST(CommandLine, ToolkitOptionsAndTheirValuesAreTakenOutEverythingElseStays)
{
    const SplitCase cases[] = {
        {"nothing", {}, {}},
        {"a picture", {"obraz.jpg"}, {"obraz.jpg"}},
        {"an option with its value", {"-platform", "xcb", "obraz.jpg"}, {"obraz.jpg"}},
        {"two dashes, as Qt reads them", {"--platform", "xcb", "--display", ":3"}, {}},
        {"a value that looks like an option", {"-qwindowtitle", "--help"}, {}},
        {"flags take no value", {"-reverse", "obraz.jpg", "-nograb"}, {"obraz.jpg"}},
        {"joined value", {"-style=fusion", "x.jpg"}, {"x.jpg"}},
        {"the program's own options", {"--help", "--version", "-x"}, {"--help", "--version", "-x"}},
        {"a name only like an option", {"-platformx", "-styles", "--"}, {"-platformx", "-styles", "--"}},
        {"a value missing at the end is dropped", {"obraz.jpg", "-display"}, {"obraz.jpg"}},
        {"an empty argument", {""}, {""}},
        {"-- ends the toolkit's options too", {"-reverse", "--", "-platform", "xcb", "--"},
         {"--", "-platform", "xcb", "--"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(ProgramArguments(c.args), c.program) << c.what;
    ProgramArguments({"a"});
    EXPECT_EQ(ParamStr(0), program_invocation_short_name);
    EXPECT_EQ(ParamStr(2), "") << "past the end";
    EXPECT_EQ(ParamStr(-1), "");
}

// Every option the split hands to Qt must be one that Qt takes: Qt removes
// what it reads from its argv, so nothing of these may be left over. The
// program's arguments never reach Qt at all.
TEST(CommandLine, QtTakesEveryOptionItIsHanded)
{
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr) << "needs an X server";
    const std::vector<std::string> program = ProgramArguments({
        "-platform", "xcb", "-platformpluginpath", "/nonexistent", "-platformtheme", "none",
        "-plugin", "none", "-qwindowgeometry", "100x100+1+1", "-geometry", "100x100+1+1",
        "-qwindowtitle", "t", "-title", "t", "-qwindowicon", "/nonexistent.png", "-icon",
        "/nonexistent.png", "-display", display, "-name", "n", "-visual", "0",
        "-style", "fusion", "-stylesheet", "/dev/null", "-session", "s", "-reverse",
        "-nograb", "-dograb", "-widgetcount", "-style=fusion", "-stylesheet=/dev/null",
        "-qmljsdebugger=port:1", "obraz.jpg", "--help"});
    EXPECT_EQ(program, (std::vector<std::string>{"obraz.jpg", "--help"}));

    Application->Initialize();
    const QStringList left = QCoreApplication::arguments();
    EXPECT_EQ(left.join(' ').toStdString(), program_invocation_short_name) << "Qt left options over";
    EXPECT_EQ(QGuiApplication::platformName(), "xcb");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft) << "-reverse was not read";
    // This program carries no icon resource.
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
}

}  // namespace
