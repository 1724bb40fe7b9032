// Supplies the application object: building forms, the message loop, quit requests, the handler error box.
// Deliberately not: command-line arguments, nor quitting when the last window closes (the main form's close does).
#pragma once

#include "platform/Types.h"

class TForm;

class TApplication : public TObject {
public:
    // Connects to the display. Without one it prints a single line and ends
    // the process with a non-zero status.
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

    // Dispatches the events already waiting, then returns.
    void ProcessMessages();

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
// before it may still be dispatched first.
void PostQuitMessage(int ExitCode);
