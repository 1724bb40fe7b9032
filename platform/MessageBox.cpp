/*
 * Turns each CR into LF, then runs a modal Qt box whose nested event loop holds the caller until
 * it closes.
 */
#include "platform/MessageBox.h"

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
