// What the viewer's own arguments make of a run: help, version, a refusal
// or the picture to read. No display is needed for any of it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "platform/Application.h"
#include "tests/support/CommandLine.h"

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
    std::string picture;
};

Outcome Read(std::vector<std::string> args)
{
    SetTestCommandLine(std::move(args));
    TextureFileName = "tekstura.jpg";
    std::ostringstream out, err;
    const int status = ReadCommandLine(out, err);
    return {status, out.str(), err.str(), TextureFileName};
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

bool IsUsage(const std::string& text)
{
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
        const Outcome o = Read({"obraz.jpg", help});
        EXPECT_EQ(o.status, 0) << help;
        EXPECT_TRUE(IsUsage(o.out)) << o.out;
        EXPECT_EQ(o.err, "");
    }
    const Outcome v = Read({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_TRUE(std::regex_match(v.out, std::regex("glviewer [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << v.out;
    EXPECT_EQ(v.err, "");
}

TEST(CommandLine, ThePictureArgumentReplacesTheDefaultName)
{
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

struct Refusal {
    std::vector<std::string> args;
    std::string line;
};

TEST(CommandLine, RefusalsPrintOneLineAndTheUsageOnStderrAndEndWithTwo)
{
    const Refusal cases[] = {
        {{"--bogus"}, "glviewer: nieznana opcja / unknown option: --bogus"},
        {{"-x", "obraz.jpg"}, "glviewer: nieznana opcja / unknown option: -x"},
        {{"obraz.jpg", "-"}, "glviewer: nieznana opcja / unknown option: -"},
        {{"--"}, "glviewer: nieznana opcja / unknown option: --"},
        {{"-version"}, "glviewer: nieznana opcja / unknown option: -version"},
        {{"-\x1b]0;x\x07"}, "glviewer: nieznana opcja / unknown option: -\\x1b]0;x\\x07"},
        {{"-\xc2\x9b" "31m"}, "glviewer: nieznana opcja / unknown option: -\\u009b31m"},
        {{"-\x9b" "31m\xff"}, "glviewer: nieznana opcja / unknown option: -\\x9b31m\\xff"},
        {{"-\xe2\x80\xaegpj.exe"}, "glviewer: nieznana opcja / unknown option: -\\u202egpj.exe"},
        {{"a.jpg", "b.jpg"}, "glviewer: za dużo argumentów, najwyżej jeden OBRAZ / too many arguments, one PICTURE at most"},
    };
    for (const Refusal& c : cases) {
        const Outcome o = Read(c.args);
        EXPECT_EQ(o.status, 2) << c.line;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(FirstLine(o.err), c.line);
        EXPECT_TRUE(IsUsage(o.err.substr(o.err.find('\n') + 1))) << o.err;
        EXPECT_EQ(o.picture, "tekstura.jpg") << "a refused line names no picture";
    }
}

}  // namespace
