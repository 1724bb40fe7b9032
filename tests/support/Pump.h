// Runs the message loop by hand until something has happened, within a time limit.
#pragma once

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>

#include <QCoreApplication>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/Timer.h"

// Dispatches the events already waiting, then returns; posted events (a
// queued quit request among them) are sent on the way.
inline void ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Every time limit is multiplied by GLVIEWER_WAIT_SCALE (1 unless set): an
// emulated processor runs the viewer many times slower. A limit only counts
// when the condition fails, so a passing run takes no longer for it.
inline int WaitScale()
{
    const char* scale = std::getenv("GLVIEWER_WAIT_SCALE");
    const int n = scale ? std::atoi(scale) : 1;
    return n > 0 ? n : 1;
}

// Dispatches the waiting events again and again until `done` holds or `limit`
// has passed. Returns whether `done` holds.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit * WaitScale();
    for (;;) {
        ProcessMessages();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        timespec pause{0, 1'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Dispatches events while a timer of its own ticks `ticks` times, `intervalMs`
// apart: long enough for any enabled timer of that interval to tick as often.
// Returns whether it got there within the time limit of PumpUntil.
inline bool PumpForTicks(unsigned intervalMs, int ticks)
{
    TTimer witness;
    witness.SetInterval(intervalMs);
    int witnessed = 0;
    witness.OnTimer = [&](TObject*) { ++witnessed; };
    witness.SetEnabled(true);
    return PumpUntil([&] { return witnessed >= ticks; });
}
