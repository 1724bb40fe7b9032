// A modal message box with one OK button. Lines are separated by a lone CR.
// While it is open the other windows take no input, but they still repaint
// and timers still tick.
#pragma once

#include <string>

// text: UTF-8.
void ShowMessage(const std::string& text);
