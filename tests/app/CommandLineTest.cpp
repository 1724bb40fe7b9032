// What the viewer's own arguments make of a run: help, version, a refusal
// or the picture to read. No display is needed for any of it.
#include <gtest/gtest.h>

#include <regex>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "platform/toolkit/Application.h"
#include "tests/support/CommandLine.h"

namespace {

// Runs the argument reader inside the test process, with string streams in place of stdout and
// stderr, and checks its status, both texts and the picture name it leaves in a global. Most cases
// go through one helper that sets the arguments and the default name first, so no case sees what
// an earlier one left. The statuses are -1 to go on and open the viewer, 0 after help or version,
// 1 when that text could not be written, and 2 for a refused line.
struct Outcome {
    int status;
    std::string out;
    std::string err;
    // TextureFileName as the call left it, copied so that the next Read cannot change it.
    std::string picture;
};

Outcome Read(std::vector<std::string> args)
{
    SetTestCommandLine(std::move(args));
    // The global keeps the last case's name, so without this line a refusal after an accepted
    // picture would seem to have named one.
    TextureFileName = "tekstura.jpg";
    std::ostringstream out, err;
    const int status = ReadCommandLine(out, err);
    return {status, out.str(), err.str(), TextureFileName};
}

// Text without a newline comes back whole, since find then gives npos and substr stops at the end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

bool IsUsage(const std::string& text)
{
    // The two spaces after "Usage:" count: they bring the program's name to the same column as
    // after the longer "Użycie:".
    return text.find("Użycie: glviewer") != std::string::npos &&
           text.find("Usage:  glviewer") != std::string::npos && text.find("PICTURE") != std::string::npos;
}

TEST(CommandLine, WithoutArgumentsTheViewerRunsOnTheDefaultPicture)
{
    const Outcome o = Read({});
    EXPECT_EQ(o.status, -1);
    EXPECT_EQ(o.picture, "tekstura.jpg");
    EXPECT_EQ(o.out + o.err, "");
}

TEST(CommandLine, HelpAndVersionPrintOnStdoutAndEndWithZero)
{
    for (const char* help : {"--help", "-h"}) {
        // The picture stands before the option, so help must win over a name already seen.
        const Outcome o = Read({"obraz.jpg", help});
        EXPECT_EQ(o.status, 0) << help;
        EXPECT_TRUE(IsUsage(o.out)) << o.out;
        EXPECT_EQ(o.err, "");
    }
    // The name and version, then the copyright and the licence, as GNU's
    // programs give them.
    const Outcome v = Read({"--version"});
    EXPECT_EQ(v.status, 0);
    // regex_match has to cover the whole text and "." stops at a newline, so a fifth line or a
    // missing last newline fails.
    EXPECT_TRUE(std::regex_match(v.out, std::regex("glviewer [0-9]+\\.[0-9]+\\.[0-9]+\n"
                                                   "Copyright [0-9]{4} glviewer developers\n"
                                                   "License MIT \\(Expat\\): .*NO WARRANTY.*\n"
                                                   "Licencja MIT \\(Expat\\): .*\n")))
        << v.out;
    EXPECT_EQ(v.err, "");
}

// A stream that takes nothing, as stdout on a full disk or a closed pipe.
class RefusingBuffer : public std::streambuf {
protected:
    // With no buffer of its own, a single character lands here and a block in xsputn; both report
    // failure, so the stream turns bad whichever way the text is written.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(CommandLine, HelpAndVersionThatCannotBeWrittenEndWithOne)
{
    for (const char* option : {"--help", "-h", "--version"}) {
        // Read is not used here because it supplies a stream that accepts everything.
        SetTestCommandLine({option});
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        EXPECT_EQ(ReadCommandLine(out, err), 1) << option;
        EXPECT_EQ(err.str(), "glviewer: błąd zapisu na standardowe wyjście / write error on standard output\n")
            << option;
    }
}

// Usage in the form help2man reads: "Usage:" first, its other forms after
// "or:", and an "Options:" heading over the option lines.
TEST(CommandLine, TheUsageIsOneHelp2manReads)
{
    const std::string help = Read({"--help"}).out;
    EXPECT_EQ(FirstLine(help), "Usage:  glviewer [QT OPTIONS] [--] [PICTURE]");
    EXPECT_NE(help.find("\n  or:   glviewer --help | -h | --version\n"), std::string::npos) << help;
    EXPECT_NE(help.find("\nOptions / Opcje:\n"), std::string::npos) << help;
    // The leading newline ties each option to the start of a line, and the two spaces after "--"
    // keep "--version" from matching it.
    for (const char* option : {"\n  -h, --help ", "\n  --version ", "\n  --  "})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CommandLine, ThePictureArgumentReplacesTheDefaultName)
{
    // An empty argument is still a picture name: the result is "", not the default.
    const char* names[] = {"obraz.jpg", "/tmp/x/y.jpeg", "./-minus.jpg", "plik z odstępem.jpg",
                           ":/MAINICON/48.png", ""};
    for (const char* name : names) {
        const Outcome o = Read({name});
        EXPECT_EQ(o.status, -1) << name;
        EXPECT_EQ(o.picture, name);
        EXPECT_EQ(o.out + o.err, "");
    }
    // The toolkit's options around it are not the program's business.
    EXPECT_EQ(Read({"-platform", "xcb", "obraz.jpg", "-reverse"}).picture, "obraz.jpg");
}

TEST(CommandLine, AfterTwoDashesEveryArgumentIsThePicture)
{
    // Only the first "--" ends the options, so a second one is a name. A lone "-" is missing here
    // because it is refused even after "--".
    const char* names[] = {"-minus.jpg", "--help", "--version", "--", "-platform", "obraz.jpg", ""};
    for (const char* name : names) {
        const Outcome o = Read({"--", name});
        EXPECT_EQ(o.status, -1) << name;
        EXPECT_EQ(o.picture, name);
        EXPECT_EQ(o.out + o.err, "");
    }
    EXPECT_EQ(Read({"obraz.jpg", "--"}).picture, "obraz.jpg") << "-- at the end";
    EXPECT_EQ(Read({"--"}).picture, "tekstura.jpg") << "-- alone names no picture";
    EXPECT_EQ(Read({"--", "a.jpg", "b.jpg"}).status, 2) << "still one picture at most";
    // Names on both sides of "--" count together: a.jpg before and -b.jpg after make two.
    EXPECT_EQ(Read({"a.jpg", "--", "-b.jpg"}).status, 2);
}

struct Refusal {
    std::vector<std::string> args;
    std::string line;
};

TEST(CommandLine, RefusalsPrintOneLineAndTheUsageOnStderrAndEndWithTwo)
{
    const std::string stdinRefused = "glviewer: OBRAZ nie jest czytany ze standardowego wejścia (-), plik o nazwie - "
                                     "to ./- / the PICTURE is not read from standard input (-), a file named - is ./-";
    const Refusal cases[] = {
        {{"--bogus"}, "glviewer: nieznana opcja / unknown option: --bogus"},
        {{"-x", "obraz.jpg"}, "glviewer: nieznana opcja / unknown option: -x"},
        {{"obraz.jpg", "-"}, stdinRefused},
        {{"-"}, stdinRefused},
        {{"--", "-"}, stdinRefused},
        {{"---"}, "glviewer: nieznana opcja / unknown option: ---"},
        {{"-version"}, "glviewer: nieznana opcja / unknown option: -version"},
        {{"-\x1b]0;x\x07"}, "glviewer: nieznana opcja / unknown option: -\\x1b]0;x\\x07"},
        {{"-\xc2\x9b" "31m"}, "glviewer: nieznana opcja / unknown option: -\\u009b31m"},
        {{"-\x9b" "31m\xff"}, "glviewer: nieznana opcja / unknown option: -\\x9b31m\\xff"},
        {{"-\xe2\x80\xaegpj.exe"}, "glviewer: nieznana opcja / unknown option: -\\u202egpj.exe"},
        // The edges of what is a control character: a space, a tilde and a
        // letter beyond ASCII stay, the last control and DEL do not.
        {{"-a b\x1f~\x7fż"}, "glviewer: nieznana opcja / unknown option: -a b\\x1f~\\x7fż"},
        {{"a.jpg", "b.jpg"}, "glviewer: za dużo argumentów, najwyżej jeden OBRAZ / too many arguments, one PICTURE at most"},
    };
    for (const Refusal& c : cases) {
        const Outcome o = Read(c.args);
        EXPECT_EQ(o.status, 2) << c.line;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(FirstLine(o.err), c.line);
        // Were there no newline, npos + 1 would wrap to 0 and the whole text would be searched.
        EXPECT_TRUE(IsUsage(o.err.substr(o.err.find('\n') + 1))) << o.err;
        EXPECT_EQ(o.picture, "tekstura.jpg") << "a refused line names no picture";
    }
}

}  // namespace
