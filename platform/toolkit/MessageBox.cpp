// ShowMessage and the handler error box on QMessageBox, its nested loop running the other windows' paint and timers.
// Deliberately not: an icon on ShowMessage's box (the error box has the critical one), other buttons,
// or an answer; it returns when the box is closed.
#include "platform/toolkit/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QWindow>

#include "platform/x11/X11.h"

namespace {

// The box stands for the main window, and says so to the window manager:
// without a parent Qt names its own hidden leader window instead, and a
// manager that gives the focus back to the window a transient one stood for
// then gives it to no window. The main window is the one that had the keys
// when the box was asked for (a key press opens every box), or else the one
// window shown; null when there is none.
QWindow* StandForTheMainWindow(QMessageBox& box)
{
    box.winId();  // the box's own window, to name the parent on
    QWindow* own = box.windowHandle();
    QWindow* parent = QGuiApplication::focusWindow();
    if (!parent || parent == own || !parent->isVisible()) {
        parent = nullptr;
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w != own && w->isVisible() && w->type() == Qt::Window) {
                if (parent)
                    return nullptr;  // more than one: no guess
                parent = w;
            }
    }
    // A box before the window is shown (an error in its create handler)
    // stands for nothing the manager knows yet.
    if (!parent || !own)
        return nullptr;
    own->setTransientParent(parent);
    return parent;
}

// The closed box had the keys: they go back to the main window. A manager
// that moves the focus only with the pointer (twm) leaves it on no window
// when the box under the pointer goes, and Qt's request goes unheard where
// the root window still names a manager that has gone (a property left by
// one that ran before): on X the program gives its own window the focus
// too, as a program whose window has the focus may.
void GiveTheKeysBack(QWindow* parent)
{
    if (!parent || !parent->isVisible())
        return;
    parent->requestActivate();
    FocusX11Window(parent);
}

// Where Qt cannot paint widgets (an X screen of 256 colours), the box is
// painted here instead: Qt's own paint of it and of its parts is held back
// (it would give a black box and a warning for every stroke), and the whole
// box is drawn into a picture and put on its window whenever a part of it
// asks for a paint or the window is exposed.
class PaintedByHand : public QObject {
public:
    explicit PaintedByHand(QMessageBox& box) : box_(box)
    {
        if (WidgetsCannotBePainted())
            qApp->installEventFilter(this);
    }
    ~PaintedByHand() override { qApp->removeEventFilter(this); }
    PaintedByHand(const PaintedByHand&) = delete;
    PaintedByHand& operator=(const PaintedByHand&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Paint && type != QEvent::UpdateRequest && type != QEvent::Expose) || drawing_)
            return false;
        // The box's parts, and its native window, whose exposure and update
        // requests would have Qt's backing store paint its empty picture.
        const bool ofTheBox =
            watched->isWidgetType()
                ? (watched == &box_ || box_.isAncestorOf(static_cast<QWidget*>(watched)))
                : (watched == box_.windowHandle());
        if (!ofTheBox)
            return false;
        // Drawn once the toolkit's paint is over: a paint inside it would
        // start the toolkit's paint again.
        if (!pending_) {
            pending_ = true;
            QMetaObject::invokeMethod(this, [this] { Draw(); }, Qt::QueuedConnection);
        }
        return true;
    }

private:
    void Draw()
    {
        pending_ = false;
        drawing_ = true;
        const qreal ratio = box_.devicePixelRatioF();
        QImage picture(box_.size() * ratio, QImage::Format_RGB32);
        picture.setDevicePixelRatio(ratio);
        picture.fill(box_.palette().window().color());
        box_.render(&picture);
        drawing_ = false;
        PutGreyPicture(box_.windowHandle(), picture);
    }

    QMessageBox& box_;
    bool drawing_ = false;
    bool pending_ = false;
};

}  // namespace

void ShowMessage(const std::string& text)
{
    QString lines = QString::fromStdString(text);
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), lines, QMessageBox::Ok);
    QWindow* parent = StandForTheMainWindow(box);
    {
        PaintedByHand painted(box);
        box.exec();
    }
    GiveTheKeysBack(parent);
}

void ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), QString::fromStdString(message),
                    QMessageBox::Ok);
    QWindow* parent = StandForTheMainWindow(box);
    {
        PaintedByHand painted(box);
        box.exec();
    }
    GiveTheKeysBack(parent);
}
