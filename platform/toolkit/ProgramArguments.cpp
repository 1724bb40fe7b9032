// The command line split by the toolkit's option table: Qt's share kept for Qt, the rest the program's.
// Deliberately not: an option Qt does not take (it is the program's), or a value read here.
#include "platform/toolkit/ProgramArguments.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace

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

int& ToolkitArgc()
{
    return qtArgc;
}

char** ToolkitArgv()
{
    return qtArgv.data();
}

std::optional<std::string> ToolkitOptionValue(const std::string& name)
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
