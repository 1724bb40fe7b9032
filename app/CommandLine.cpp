#include "app/CommandLine.h"

#include "platform/Application.h"
#include "platform/TerminalText.h"

std::string TextureFileName = "tekstura.jpg";

namespace {

void PrintUsage(std::ostream& os)
{
    os << "Użycie: glviewer [OPCJE QT] [OBRAZ]\n"
          "Usage:  glviewer [QT OPTIONS] [PICTURE]\n"
          "\n"
          "  OBRAZ      plik JPEG na sferze zamiast tekstura.jpg z bieżącego katalogu\n"
          "  PICTURE    JPEG file for the sphere instead of tekstura.jpg in the current folder\n"
          "  -h, --help pokaż tę pomoc / show this help\n"
          "  --version  pokaż wersję programu / show the program's version\n"
          "\n"
          "Opcje Qt / Qt options: -platform NAME, -display HOST:N, -qwindowgeometry GEOMETRY,\n"
          "  -style NAME, -reverse ... (man glviewer)\n";
}

}  // namespace

int ReadCommandLine(std::ostream& out, std::ostream& err)
{
    bool named = false;
    std::string picture;
    for (int i = 1; i <= ParamCount(); ++i) {
        const std::string arg = ParamStr(i);
        if (arg == "-h" || arg == "--help") {
            PrintUsage(out);
            return 0;
        }
        if (arg == "--version") {
            out << "glviewer " << GLVIEWER_VERSION << "\n";
            return 0;
        }
        // Only the option is echoed, made safe for a terminal; a picture's
        // name is never printed here.
        std::string refusal;
        if (!arg.empty() && arg[0] == '-')
            refusal = "nieznana opcja / unknown option: " + TerminalSafe(arg);
        else if (named)
            refusal = "za dużo argumentów, najwyżej jeden OBRAZ / too many arguments, one PICTURE at most";
        if (!refusal.empty()) {
            err << "glviewer: " << refusal << "\n";
            PrintUsage(err);
            return 2;
        }
        named = true;
        picture = arg;
    }
    if (named)
        TextureFileName = picture;
    return -1;
}
