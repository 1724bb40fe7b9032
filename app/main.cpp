// Program entry of the OpenGL demonstration viewer.
#include <iostream>

#include "app/CommandLine.h"
#include "app/Unit1.h"
#include "platform/toolkit/Application.h"
#include "platform/process/FloatingPoint.h"
#include "platform/process/ProcessEnd.h"
#include "platform/process/StandardStreams.h"

int main(int argc, char** argv)
{
    SetFloatingPointConventions();
    KeepStandardStreamsHarmless();
    // Help, version and a refused command line end here, before any display is touched.
    SetCommandLine(argc, argv);
    const int status = ReadCommandLine(std::cout, std::cerr);
    if (status >= 0)
        return status;
    Application->Initialize();
    Application->CreateForm(Form1);
    // The loop's status is the close's quit request: 0.
    EndRun(Application->Run());
}
