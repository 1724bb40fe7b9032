// The periodic timer on a precise QTimer, its ticks dispatched like any handler.
// Deliberately not: a one-shot mode, or ticks while disabled or with interval 0.
#include "platform/toolkit/Timer.h"

#include <QTimer>

#include "platform/toolkit/Dispatch.h"

TTimer::TTimer() : timer_(std::make_unique<QTimer>())
{
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer)
            Dispatch([this] { OnTimer(this); });
    });
    Update();
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(unsigned milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    Update();
}

unsigned TTimer::Interval() const
{
    return static_cast<unsigned>(timer_->interval());
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::Update()
{
    timer_->stop();
    timer_->setInterval(static_cast<int>(interval_));
    if (enabled_ && interval_ > 0)
        timer_->start();
}
