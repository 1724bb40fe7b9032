// Supplies the application object: building forms, the message loop, quit requests and the
// program's arguments. Deliberately not: quitting when the last window closes (the main form's close does).
#pragma once

#include <string>

#include "platform/toolkit/ProgramArguments.h"  // the command line comes with the application object
#include "platform/toolkit/Types.h"

class TForm;

class TApplication : public TObject {
public:
    // Connects to the display, handing the toolkit the options that
    // SetCommandLine kept for it. Without a display it prints a single line
    // and ends the process with a non-zero status. The program's icon, when
    // the executable carries one (Qt resources under ":/MAINICON/"), becomes
    // the icon of every window.
    void Initialize();

    // Builds the form from its designed settings, then runs its OnCreate.
    // The first form created becomes the main form.
    template <class T>
    void CreateForm(T*& Reference)
    {
        Reference = new T();
        Adopt(Reference);
    }

    // Shows the main form and dispatches events until a quit request is taken,
    // then destroys the forms. Returns the exit code of that request.
    int Run();

    // Asks the message loop to end (a quit request with code 0).
    void Terminate();

    TForm* MainForm() const { return mainForm_; }

private:
    void Adopt(TForm* form);
    void DestroyForms();
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// Queues a quit request: the loop ends when it takes it; events queued
// before it may still be dispatched first. A request asked for while one
// waits is the one that waits.
void PostQuitMessage(int ExitCode);
