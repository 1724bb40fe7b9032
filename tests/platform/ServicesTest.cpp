// The layer's message boxes, timers and handler errors, in a real X server.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/Mouse.h"
#include "platform/Timer.h"
#include "tests/support/ModalProbe.h"

namespace {

// Drives the platform layer's message boxes, timers and mouse through one Application that main
// initializes once. Both box tests schedule a callback first, because the modal box blocks its
// opener until that callback reads it and clicks OK.
TEST(Services, MessageBoxIsModalWithOneOkAndTimersTickMeanwhile)
{
    TTimer ticker;
    ticker.SetInterval(10);
    int ticks = 0;
    ticker.OnTimer = [&](TObject*) { ++ticks; };

    QString text;
    int buttons = 0;
    bool modal = false;
    WhenBoxIsOpen(300, [&](QMessageBox* box) {
        // A failed ASSERT leaves just this lambda; the test goes on and fails again on the
        // untouched text and count.
        ASSERT_NE(box, nullptr) << "no modal box is open";
        text = box->text();
        buttons = static_cast<int>(box->buttons().size());
        modal = box->windowModality() == Qt::ApplicationModal;
        ClickOk(box);
    });
    // Each \r becomes one \n, so the doubled \r keeps its blank line.
    ShowMessage("pierwsza\rdruga\r\rczwarta");
    ticker.SetEnabled(false);

    EXPECT_EQ(text, QString("pierwsza\ndruga\n\nczwarta"));
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(modal);
    EXPECT_GT(ticks, 5) << "the timer should tick while the box is open";
}

TEST(Services, AnErrorEscapingAHandlerIsShownAndTheLoopGoesOn)
{
    TTimer failing;
    failing.SetInterval(10);
    int calls = 0;
    failing.OnTimer = [&](TObject*) {
        // Throwing on the first call alone lets later calls show that the timer survived.
        if (++calls == 1)
            throw std::runtime_error("coś poszło nie tak");
    };
    QString shown;
    WhenBoxIsOpen(200, [&](QMessageBox* box) {
        ASSERT_NE(box, nullptr) << "no error box is open";
        shown = box->text();
        ClickOk(box);
    });
    failing.SetEnabled(true);
    // Stops at the fifth call; the cap of 100 passes, each sleeping 10 ms, makes a dead timer fail
    // instead of hang.
    for (int i = 0; i < 100 && calls < 5; ++i) {
        Application->ProcessMessages();
        timespec pause{0, 10'000'000};
        nanosleep(&pause, nullptr);
    }
    failing.SetEnabled(false);

    EXPECT_EQ(shown, QString::fromUtf8("coś poszło nie tak"));
    EXPECT_GE(calls, 5) << "the timer should go on after the error";
}

TEST(Services, DisabledTimerDoesNotTick)
{
    TTimer t;
    t.SetInterval(5);
    t.SetEnabled(false);
    int ticks = 0;
    t.OnTimer = [&](TObject*) { ++ticks; };
    // Ten passes sleeping 5 ms give about 50 ms, enough for an enabled timer to tick.
    for (int i = 0; i < 10; ++i) {
        Application->ProcessMessages();
        timespec pause{0, 5'000'000};
        nanosleep(&pause, nullptr);
    }
    EXPECT_EQ(ticks, 0);
}

TEST(Services, CursorMovesOrTheMoveIsClippedAtTheScreenEdge)
{
    Mouse->SetCursorPos(TPoint{321, 234});
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{321, 234}));
    // Each axis is clipped by itself: 5000 to 1280 - 1 = 1279, -40 to 0.
    EXPECT_NO_THROW(Mouse->SetCursorPos(TPoint{5000, -40}));
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{1279, 0})) << "clipped to the 1280 x 1024 screen";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
