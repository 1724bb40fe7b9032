// A window of one colour, as large as the screen lets it be: what shows
// through a client that is not opaque. Usage: backdrop RRGGBB
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

class Backdrop : public QRasterWindow {
public:
    explicit Backdrop(QColor colour) : colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), colour_); }

private:
    QColor colour_;
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Backdrop window(QColor(QLatin1Char('#') + QString::fromLocal8Bit(argc > 1 ? argv[1] : "ff00ff")));
    window.setTitle(QStringLiteral("backdrop"));
    window.showMaximized();
    return app.exec();
}
