// Supplies ShowMessage, a modal message box with one OK button and lines separated by a lone CR,
// and the box that shows a handler's error.
// Deliberately not: blocking repaints or timers; while it is open they go on, only input stops.
#pragma once

#include <string>

// text: UTF-8.
void ShowMessage(const std::string& text);

// The error box that shows an error escaping an event handler: the error's
// text (UTF-8), with the error icon and one OK button.
void ShowException(const std::string& message);
