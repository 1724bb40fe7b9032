#include "app/CommandLine.h"

#include "platform/toolkit/Application.h"
#include "platform/process/TerminalText.h"

namespace {

void PrintUsage(std::ostream& os)
{
    // English first, in the form help2man reads (the usage, what the
    // program is, then the options), the Polish beside it.
    os << "Usage:  glviewer [QT OPTIONS] [--] [PICTURE]\n"
          "  or:   glviewer --help | -h | --version\n"
          "Interactive OpenGL 1.1 demonstration viewer: a lit four-faced figure, axes\n"
          "and a sphere. / Interaktywna demonstracyjna przeglądarka OpenGL 1.1:\n"
          "oświetlony czworościan, osie i sfera.\n"
          "\n"
          "Użycie: glviewer [OPCJE QT] [--] [OBRAZ]\n"
          "   lub: glviewer --help | -h | --version\n"
          "\n"
          "Options / Opcje:\n"
          "  PICTURE      JPEG file for the sphere instead of tekstura.jpg in the\n"
          "               current folder / OBRAZ: plik JPEG na sferze zamiast\n"
          "               tekstura.jpg z bieżącego katalogu\n"
          "  --           end of the options: what follows is the PICTURE / koniec opcji\n"
          "  -h, --help   show this help / pokaż tę pomoc\n"
          "  --version    show the program's version / pokaż wersję programu\n"
          "\n"
          "Qt options / Opcje Qt: -platform NAME, -display HOST:N,\n"
          "  -qwindowgeometry GEOMETRY, -style NAME, -reverse ... (man glviewer)\n";
    // Where the package names a real address or page (not the reserved
    // examples of a build for one's own machine), the usage says where bugs go.
    const std::string bugs = GLVIEWER_BUG_ADDRESS;
    const std::string homepage = GLVIEWER_HOME_PAGE;
    if (!bugs.empty() || !homepage.empty())
        os << "\n";
    if (!bugs.empty())
        os << "Report bugs to / Błędy zgłaszaj na: " << bugs << "\n";
    if (!homepage.empty())
        os << "glviewer home page / strona domowa: <" << homepage << ">\n";
}

void PrintVersion(std::ostream& os)
{
    os << "glviewer " << GLVIEWER_VERSION << "\n"
          "Copyright 2026 glviewer developers\n"
          "License MIT (Expat): free to change and redistribute; there is NO WARRANTY.\n"
          "Licencja MIT (Expat): wolno zmieniać i rozpowszechniać; BEZ ŻADNEJ GWARANCJI.\n";
}

// --help and --version end with 0 only when their text reached its reader:
// a full disk or a closed pipe is a failure, said on stderr.
int Printed(std::ostream& out, std::ostream& err)
{
    out.flush();
    if (out)
        return 0;
    err << "glviewer: błąd zapisu na standardowe wyjście / write error on standard output\n";
    return 1;
}

}  // namespace

int ReadCommandLine(std::ostream& out, std::ostream& err)
{
    bool named = false;
    bool options = true;  // until "--"
    std::string picture;
    for (int i = 1; i <= ParamCount(); ++i) {
        const std::string arg = ParamStr(i);
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (options && (arg == "-h" || arg == "--help")) {
            PrintUsage(out);
            return Printed(out, err);
        }
        if (options && arg == "--version") {
            PrintVersion(out);
            return Printed(out, err);
        }
        // Only the option is echoed, made safe for a terminal; a picture's
        // name is never printed here.
        std::string refusal;
        if (arg == "-")
            // By custom "-" is standard input; the picture is read from a
            // file only, so it is refused rather than looked for as a file.
            refusal = "OBRAZ nie jest czytany ze standardowego wejścia (-), plik o nazwie - to ./- / "
                      "the PICTURE is not read from standard input (-), a file named - is ./-";
        else if (options && !arg.empty() && arg[0] == '-')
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
