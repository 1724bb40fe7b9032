// Internal to the layer: every call into program code goes through Dispatch,
// so that an exception escaping a handler is shown and the loop goes on.
#pragma once

#include <exception>
#include <string>

void ShowException(const std::string& message);

template <class F>
void Dispatch(F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        ShowException(e.what());
    } catch (...) {
        ShowException("Nieznany wyjątek");
    }
}
