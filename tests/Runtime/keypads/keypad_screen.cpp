// Shows the numeric keypad as a device-13 panel opens it for a field, for
// the README picture: dark colours, a hint with the field's limits, base 10
// with a decimal point. Prints "shown" once the keypad has been painted.
#include "NumericKeypad.h"
#include "RuntimeGlobals.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    setHMIDeviceType(13);
    QLineEdit field(QStringLiteral("12.5"));
    NumericKeypad *pad = NumericKeypad::instance();
    pad->attachInputField(&field);
    pad->setMaxLength(8);
    pad->setHintText(QStringLiteral("-100.0 ... 100.0"));
    pad->setText(field.text());
    pad->setNumberBase(10);
    pad->setDecimalPointEnabled(true);
    pad->setFixedSize(480, 360);
    pad->move(0, 0);
    pad->showKeypad();
    QTimer::singleShot(0, [] {
        std::printf("shown\n");
        std::fflush(stdout);
    });
    return app.exec();
}
