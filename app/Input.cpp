// Keyboard, timer, mouse and wheel input.
#include "Unit1.h"

void TForm1::FormKeyDown(TObject*, WORD&, TShiftState)
{
}

void TForm1::Timer1Timer(TObject*)
{
}

void TForm1::FormMouseMove(TObject*, TShiftState, int, int)
{
}

void TForm1::FormMouseWheel(TObject*, TShiftState, int, TPoint, bool&)
{
}
