// Supplies the command line split between the toolkit and the program: ParamStr and ParamCount.
// Deliberately not: reading any option's meaning; the toolkit's options are Qt's to read.
#pragma once

#include <optional>
#include <string>

// Splits the command line without touching the display: the toolkit's own
// options (-platform NAME, -display HOST:N, -qwindowgeometry GEOMETRY,
// -style NAME, -reverse and the like, also written with two dashes) are kept
// for Initialize, which alone hands them to Qt; every other argument belongs
// to the program and is never shown to Qt. A "--" ends the options: it and
// every argument after it are the program's. The strings must outlive the
// run (those of main's argv do).
void SetCommandLine(int argc, char** argv);

// The program's own arguments: ParamStr(0) is the program's name, 1 to
// ParamCount() what SetCommandLine left after the toolkit's options.
int ParamCount();
std::string ParamStr(int Index);

// Internal, for the toolkit's start: the program's name and the toolkit's
// options, as Qt's application object takes them (it keeps the references).
int& ToolkitArgc();
char** ToolkitArgv();
// The value the toolkit's share of the command line gives an option (named
// with one dash), or none. Qt takes the options it reads out of argv, so
// they are asked before it starts.
std::optional<std::string> ToolkitOptionValue(const std::string& name);
