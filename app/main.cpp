// Program entry of the OpenGL demonstration viewer.
#include "platform/FloatingPoint.h"
#include "app/Unit1.h"

int main()
{
    SetFloatingPointConventions();
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
    return 0;
}
