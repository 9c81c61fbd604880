#include "DateTimeKeypad.h"

#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "NoInputMethodQSpinBox.h"
#include "RuntimeGlobals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char KeyIdProperty[] = "keypadKey";
}

DateTimeKeypad::DateTimeKeypad(QWidget *parent) : My_Dialog(parent), m_input(new My_LineEdit(contentWidget()))
{
    QWidget *content = contentWidget();
    content->setFont(QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 24));
    m_input->setEnabled(false);
    m_input->setAlignment(Qt::AlignCenter);
    const int ranges[6][2] = {{1600, 9999}, {1, 12}, {1, 28}, {0, 23}, {0, 59}, {0, 59}};
    for (int i = 0; i < 6; ++i) {
        m_boxes[i] = new NoInputMethodQSpinBox(content);
        m_boxes[i]->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_boxes[i]->setRange(ranges[i][0], ranges[i][1]);
        m_boxes[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    static const char *const texts[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                        "9", "0", "+", "-", "Delete", "Ok", "Cancel"};
    for (int i = 0; i < 15; ++i) {
        auto *b = new QToolButton(content);
        b->setProperty(KeyIdProperty, QString::fromLatin1(texts[i]));
        b->setText(i >= 10 ? QCoreApplication::translate("DateTimeKeypad", texts[i]) : QString::fromLatin1(texts[i]));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, &DateTimeKeypad::slot_toolButtonClicked);
        m_keys << b;
    }

    auto *column = new QVBoxLayout(content);
    auto *top = new QGridLayout;
    top->addWidget(m_input, 0, 0, 1, 10);
    m_input->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    for (int i = 0; i < 10; ++i)
        top->addWidget(m_keys.at(i), 1, i);
    auto *boxes = new QGridLayout;
    static const char *const labels[6] = {QT_TRANSLATE_NOOP("DateTimeKeypad", "year:"),
                                          QT_TRANSLATE_NOOP("DateTimeKeypad", "month:"),
                                          QT_TRANSLATE_NOOP("DateTimeKeypad", "day:"),
                                          QT_TRANSLATE_NOOP("DateTimeKeypad", "hour:"),
                                          QT_TRANSLATE_NOOP("DateTimeKeypad", "minute:"),
                                          QT_TRANSLATE_NOOP("DateTimeKeypad", "second:")};
    for (int i = 0; i < 6; ++i) {
        auto *label = new QLabel(QCoreApplication::translate("DateTimeKeypad", labels[i]), content);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        boxes->addWidget(label, i % 3, i < 3 ? 0 : 2);
        boxes->addWidget(m_boxes[i], i % 3, i < 3 ? 1 : 3);
    }
    auto *bottom = new QHBoxLayout;
    for (const char *k : {"+", "-", "Delete", "Cancel", "Ok"})
        bottom->addWidget(key(QString::fromLatin1(k)));
    column->addLayout(top, 2);
    column->addLayout(boxes, 3);
    column->addLayout(bottom, 1);

    for (NoInputMethodQSpinBox *box : m_boxes) {
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &DateTimeKeypad::slot_valueChanged);
        connect(box, &QSpinBox::editingFinished, this, &DateTimeKeypad::slot_editingFinished);
    }
    resize(320, 240);
    applyKeypadStyle(content);
}

DateTimeKeypad *DateTimeKeypad::instance()
{
    QPointer<My_Dialog> &slot = KeypadSingletons::slot(KeypadSingletons::DateTime);
    if (!slot) {
        auto *pad = new DateTimeKeypad(getRuntimeView());
        pad->hide();
        slot = pad;
    }
    return static_cast<DateTimeKeypad *>(slot.data());
}

QToolButton *DateTimeKeypad::key(const QString &text) const
{
    for (QToolButton *b : m_keys) {
        if (b->property(KeyIdProperty).toString() == text)
            return b;
    }
    return nullptr;
}

void DateTimeKeypad::attachInputField(QObject *field)
{
    if (!field)
        return;
    m_field = field;
    const bool blocked = field->blockSignals(true);
    m_input->setEchoMode(QLineEdit::Normal);
    m_input->setMaxLength(32767);
    field->blockSignals(blocked);
}

void DateTimeKeypad::setValidator(const QValidator *validator)
{
    m_input->setValidator(validator);
}

void DateTimeKeypad::setInputLength(int length)
{
    for (NoInputMethodQSpinBox *box : m_boxes)
        box->setEnabled(true);
    m_input->setMaxLength(length);
    m_inputLength = length;
    if (length == 10 || length == 8) {
        for (int i = 0; i < 6; ++i)
            m_boxes[i]->setEnabled((i < 3) == (length == 10));
    }
}

void DateTimeKeypad::setText(const QString &text)
{
    m_input->clear();
    m_input->setText(text);
    const QString format = text.size() == 10  ? QStringLiteral("yyyy-MM-dd")
                           : text.size() == 8 ? QStringLiteral("hh:mm:ss")
                                              : QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const QDateTime dt = QDateTime::fromString(text, format);
    m_boxes[Year]->setValue(dt.date().year());
    m_boxes[Month]->setValue(dt.date().month());
    m_boxes[Day]->setValue(dt.date().day());
    m_boxes[Hour]->setValue(dt.time().hour());
    m_boxes[Minute]->setValue(dt.time().minute());
    m_boxes[Second]->setValue(dt.time().second());
}

void DateTimeKeypad::setPasswordMode(bool on)
{
    m_input->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void DateTimeKeypad::updateDayRange(int year, int month)
{
    int days = 31;
    if (month == 2)
        days = ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0) ? 29 : 28;
    else if (month == 4 || month == 6 || month == 9 || month == 11)
        days = 30;
    m_boxes[Day]->setRange(1, days);
}

void DateTimeKeypad::slot_valueChanged(int)
{
    updateDayRange(m_boxes[Year]->value(), m_boxes[Month]->value());
    const QDate date(m_boxes[Year]->value(), m_boxes[Month]->value(), m_boxes[Day]->value());
    const QTime time(m_boxes[Hour]->value(), m_boxes[Minute]->value(), m_boxes[Second]->value());
    QString text;
    if (m_inputLength == 8)
        text = time.toString(QStringLiteral("hh:mm:ss"));
    else if (m_inputLength == 10)
        text = date.toString(QStringLiteral("yyyy-MM-dd"));
    else
        text = QDateTime(date, time, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_input->clear();
    m_input->setText(text);
}

NoInputMethodQSpinBox *DateTimeKeypad::focusedSpinBox() const
{
    for (NoInputMethodQSpinBox *box : m_boxes) {
        if (box->hasFocus())
            return box;
    }
    return nullptr;
}

void DateTimeKeypad::slot_toolButtonClicked()
{
    if (auto *b = qobject_cast<QToolButton *>(sender()))
        pressKey(b->property(KeyIdProperty).toString());
}

void DateTimeKeypad::pressKey(const QString &key)
{
    if (key == QLatin1String("Cancel")) {
        cancelInput();
        return;
    }
    if (key == QLatin1String("Ok")) {
        if (m_field) {
            m_field->setProperty("text", QVariant(m_input->text()));
            acceptInput();
        }
        return;
    }
    NoInputMethodQSpinBox *box = focusedSpinBox();
    if (!box)
        return;
    if (key == QLatin1String("Delete")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(box, &press);
    } else if (key == QLatin1String("+")) {
        box->stepBy(1);
    } else if (key == QLatin1String("-")) {
        box->stepBy(-1);
    } else if (key.size() == 1 && key.at(0).isDigit()) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + key.at(0).digitValue(), Qt::NoModifier, key);
        QCoreApplication::sendEvent(box, &press);
    } else {
        return;
    }
    bool number = false;
    const int v = box->text().toInt(&number, 10);
    bool ok = number;
    if (box == m_boxes[Year])
        ok = number && v >= box->minimum();
    else if (box == m_boxes[Month] || box == m_boxes[Day])
        ok = number && v != 0;
    QPalette p = box->palette();
    p.setColor(QPalette::Active, QPalette::Base, ok ? QColor(Qt::white) : QColor(255, 153, 51));
    box->setPalette(p);
}

void DateTimeKeypad::slot_editingFinished()
{
    auto *box = qobject_cast<NoInputMethodQSpinBox *>(sender());
    if (!box)
        return;
    QPalette p;
    p.setColor(QPalette::Active, QPalette::Base, Qt::white);
    box->setPalette(p);
}
