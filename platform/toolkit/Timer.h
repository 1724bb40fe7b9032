// Supplies a periodic timer on the user-interface thread.
// Deliberately not: catching up; late ticks are dropped, never piled up.
#pragma once

#include <memory>

#include "platform/toolkit/Types.h"

class QTimer;

class TTimer : public TObject {
public:
    TTimer();
    ~TTimer() override;
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    void SetInterval(unsigned milliseconds);
    // The interval the toolkit's timer holds, whether it runs or not: what it
    // ticks at once enabled.
    unsigned Interval() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

private:
    void Update();
    std::unique_ptr<QTimer> timer_;
    // A timer starts as the toolkit's timer component does before its designed
    // settings are applied: on, once a second. The form that owns it sets its
    // own (the viewer's: 10 ms, off) in its constructor, before the loop runs.
    unsigned interval_ = 1000;
    bool enabled_ = true;
};
