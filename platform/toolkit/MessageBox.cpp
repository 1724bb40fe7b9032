// ShowMessage and the handler error box on QMessageBox, its nested loop running the other windows' paint and timers.
// Deliberately not: an icon on ShowMessage's box (the error box has the critical one), other buttons,
// or an answer; it returns when the box is closed.
#include "platform/toolkit/MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

void ShowMessage(const std::string& text)
{
    QString lines = QString::fromStdString(text);
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), lines, QMessageBox::Ok);
    box.exec();
}

void ShowException(const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), QString::fromStdString(message),
                    QMessageBox::Ok);
    box.exec();
}
