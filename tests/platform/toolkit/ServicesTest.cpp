// The layer's message boxes, timers and handler errors, in a real X server.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/Mouse.h"
#include "platform/toolkit/Timer.h"
#include "tests/support/ModalProbe.h"
#include "tests/support/Pump.h"

#include <X11/Xlib.h>

namespace {

// The timer is not switched on here: the test relies on a new one running already.
TEST(Services, MessageBoxIsModalWithOneOkAndTimersTickMeanwhile)
{
    TTimer ticker;
    ticker.SetInterval(10);
    int ticks = 0;
    ticker.OnTimer = [&](TObject*) { ++ticks; };

    QString text;
    int buttons = 0;
    bool modal = false;
    // Set up before ShowMessage, which holds this function until the box is closed; the click on
    // OK in here is what closes it.
    WhenBoxIsOpen(
        [&](QMessageBox* box) {
            // An ASSERT in a lambda leaves only the lambda. The variables then keep their starting
            // values, and the checks after the box fail too.
            ASSERT_NE(box, nullptr) << "no modal box is open";
            text = box->text();
            buttons = static_cast<int>(box->buttons().size());
            modal = box->windowModality() == Qt::ApplicationModal;
            // Comes last, as the box has to be read while it is still open.
            ClickOk(box);
        },
        [&] { return ticks > 5; });
    // Each carriage return becomes a line feed of its own, so the pair in the middle gives an
    // empty line and is not merged into one break.
    ShowMessage("pierwsza\rdruga\r\rczwarta");
    ticker.SetEnabled(false);

    EXPECT_EQ(text, QString("pierwsza\ndruga\n\nczwarta"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_GT(ticks, 5) << "the timer should tick while the box is open";
}

TEST(Services, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* shown;
    };
    // The second case throws an int, which has no text to show and is not caught as a
    // std::exception, so a fixed message has to stand in.
    const Case cases[] = {
        {"a standard exception shows its text", [] { throw std::runtime_error("coś poszło nie tak"); },
         "coś poszło nie tak"},
        {"anything else thrown has a text of its own", [] { throw 42; }, "Nieznany wyjątek"},
    };
    for (const Case& c : cases) {
        TTimer failing;
        failing.SetInterval(10);
        int calls = 0;
        failing.OnTimer = [&](TObject*) {
            // Only the first tick fails. The count goes up before the throw, so the next tick
            // finds 2 and passes; otherwise each tick would bring up another box.
            if (++calls == 1)
                c.fail();
        };
        QString shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenBoxIsOpen([&](QMessageBox* box) {
            ASSERT_NE(box, nullptr) << "no error box is open";
            shown = box->text();
            icon = box->icon();
            ClickOk(box);
        });
        failing.SetEnabled(true);
        // Five calls are the one that threw and four after it, which shows that the error stopped
        // neither the timer nor the loop.
        EXPECT_TRUE(PumpUntil([&] { return calls >= 5; })) << c.name << ": the timer should go on after the error";
        failing.SetEnabled(false);

        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.name;
        EXPECT_EQ(icon, QMessageBox::Critical) << c.name;
    }
}

TEST(Services, AQuitRequestEndsTheLoopOnceWhatWasQueuedBeforeItHasRun)
{
    // The order in which things ran: 0 for a tick, 1 for the queued call.
    std::vector<int> order;
    TTimer ticker;  // ticks that keep coming: the loop must still end
    ticker.SetInterval(1);
    ticker.OnTimer = [&](TObject*) { order.push_back(0); };
    // A queued call runs only when the event loop gets to it, even on the same thread, so nothing
    // is recorded yet when the request to quit is made.
    QMetaObject::invokeMethod(qApp, [&] { order.push_back(1); }, Qt::QueuedConnection);
    // The request is made before the loop starts and must still be there when Run begins; if it
    // were lost, Run would not return.
    PostQuitMessage(7);
    ticker.SetEnabled(true);
    EXPECT_EQ(Application->Run(), 7) << "the loop returns the request's code";
    ticker.SetEnabled(false);
    EXPECT_NE(std::find(order.begin(), order.end(), 1), order.end())
        << "what was queued before the request runs before the loop ends";
}

TEST(Services, DisabledTimerDoesNotTick)
{
    TTimer t;
    t.SetInterval(5);
    // Has to be said, since a new timer is running.
    t.SetEnabled(false);
    int ticks = 0;
    t.OnTimer = [&](TObject*) { ++ticks; };
    // The event loop must run for a while, or no timer could tick and a count of 0 would prove
    // nothing.
    ASSERT_TRUE(PumpForTicks(5, 10));
    EXPECT_EQ(ticks, 0);
}

TEST(Services, ATimerHoldsTheIntervalItWasGivenRunningOrNot)
{
    TTimer t;
    EXPECT_EQ(t.Interval(), 1000u) << "a new timer ticks once a second";
    t.SetInterval(10);
    EXPECT_EQ(t.Interval(), 10u);
    t.SetEnabled(false);
    EXPECT_EQ(t.Interval(), 10u) << "switched off";
    t.SetInterval(11);
    EXPECT_EQ(t.Interval(), 11u) << "changed while off";
    t.SetEnabled(true);
    EXPECT_EQ(t.Interval(), 11u) << "switched on again";
    // 0 is kept as given, not raised to some least value; the next test shows that such a timer
    // does not tick.
    t.SetInterval(0);
    EXPECT_EQ(t.Interval(), 0u);
}

TEST(Services, TheLeastIntervalTicksAndNoneDoesNot)
{
    TTimer least;
    least.SetInterval(1);
    int leastTicks = 0;
    least.OnTimer = [&](TObject*) { ++leastTicks; };
    TTimer none;
    none.SetInterval(0);
    int noneTicks = 0;
    none.OnTimer = [&](TObject*) { ++noneTicks; };
    least.SetEnabled(true);
    none.SetEnabled(true);
    // Waiting for the 1 ms timer first shows that the loop delivers ticks, so the other timer's
    // silence is due to its interval of 0.
    EXPECT_TRUE(PumpUntil([&] { return leastTicks >= 3; })) << "a 1 ms timer ticked " << leastTicks << " times";
    ASSERT_TRUE(PumpForTicks(5, 10));
    EXPECT_EQ(noneTicks, 0);
}

TEST(Services, CursorMovesOrTheMoveIsClippedAtTheScreenEdge)
{
    Mouse->SetCursorPos(TPoint{321, 234});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{321, 234}));
    EXPECT_NO_THROW(Mouse->SetCursorPos(TPoint{5000, -40}));
    // The last column is 1280 - 1 = 1279 and a negative row becomes 0. A target off the screen is
    // clipped without an error, unlike a move that the server stops short on the screen. The
    // numbers hold only for a server with a screen of this size.
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{1279, 0})) << "clipped to the 1280 x 1024 screen";
}

// Another client holds the pointer grabbed and confined to a small window of
// its own: the X server stops a move at that window's edge, and the mouse
// object says so.
TEST(Services, AMoveTheServerStopsShortRaisesTheSystemError)
{
    // A second connection counts as another client to the X server, even from the same process, so
    // its grab binds the program's own connection.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    const Window confine = XCreateSimpleWindow(other, DefaultRootWindow(other), 100, 100, 50, 50, 0, 0, 0);
    // Without this mask no MapNotify would arrive, and the loop below would wait for ever.
    XSelectInput(other, confine, StructureNotifyMask);
    XMapWindow(other, confine);
    XEvent event;
    // The grab needs a window that can be seen; before it is mapped the server would answer
    // GrabNotViewable.
    do
        XNextEvent(other, &event);
    while (event.type != MapNotify);
    ASSERT_EQ(XGrabPointer(other, confine, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, confine, None,
                           CurrentTime),
              GrabSuccess);
    XSync(other, False);

    // Stays empty if nothing is thrown, so a missing error fails the comparison below.
    std::string error;
    try {
        Mouse->SetCursorPos(TPoint{321, 234});
    } catch (const EOSError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "Błąd systemu: nie można przesunąć kursora myszy.");
    const TPoint inside = Mouse->CursorPos();
    // The window is 50 pixels wide and high from 100,100, so its pixels run from 100 to 149.
    EXPECT_TRUE(inside.x >= 100 && inside.x < 150 && inside.y >= 100 && inside.y < 150)
        << "the pointer at " << inside.x << "," << inside.y;
    EXPECT_NO_THROW(Mouse->SetCursorPos(TPoint{120, 130})) << "a move within the window gets there";
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{120, 130}));

    XUngrabPointer(other, CurrentTime);
    XDestroyWindow(other, confine);
    // Xlib holds requests back in a buffer; closing the connection sends the ones above, so the
    // grab has ended before the next move.
    XCloseDisplay(other);
    EXPECT_NO_THROW(Mouse->SetCursorPos(TPoint{321, 234})) << "once the grab is gone";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The tests make timers and boxes and use the mouse, which need the toolkit running.
    // GoogleTest goes first and takes its own options out of argv.
    Application->Initialize();
    return RUN_ALL_TESTS();
}
