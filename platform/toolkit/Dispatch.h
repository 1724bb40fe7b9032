// Internal: the one way from Qt into program code; an escaping exception is shown
// in the error box and the loop goes on. It neither logs, rethrows nor stops the loop.
#pragma once

#include <exception>

#include "platform/toolkit/MessageBox.h"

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
