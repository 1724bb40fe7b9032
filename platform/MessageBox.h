// Supplies ShowMessage: a modal message box with one OK button, lines separated by a lone CR.
// Deliberately not: blocking repaints or timers; while it is open they go on, only input stops.
#pragma once

#include <string>

// text: UTF-8.
void ShowMessage(const std::string& text);
