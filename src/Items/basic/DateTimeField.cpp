#include "DateTimeField.h"

#include "RuntimeGlobals.h"
#include "TagApi.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {
// Dates of the years 1600 to 9999 that exist, months and days with an
// optional leading zero; times 0:0:0 to 23:59:59.
const QString datePattern = QStringLiteral(
    "(?:(?:1[6-9]|[2-9]\\d)\\d\\d-(?:(?:0?[13578]|1[02])-(?:0?[1-9]|[12]\\d|3[01])"
    "|(?:0?[469]|11)-(?:0?[1-9]|[12]\\d|30)|0?2-(?:0?[1-9]|1\\d|2[0-8]))"
    "|(?:(?:1[6-9]|[2-9]\\d)(?:0[48]|[2468][048]|[13579][26])|(?:16|[2468][048]|[3579][26])00)-0?2-29)");
const QString timePattern = QStringLiteral("(?:[01]?\\d|2[0-3]):[0-5]?\\d:[0-5]?\\d");

bool threeNumbers(const QString &part, QChar sep, int out[3])
{
    const QStringList pieces = part.split(sep);
    if (pieces.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (pieces.at(i).isEmpty())
            return false;
        out[i] = pieces.at(i).toInt(nullptr, 10);
    }
    return true;
}
} // namespace

DateTimeField::DateTimeField(QGraphicsItem *parent)
    : LineEditItem(parent)
{
    m_maxLength = 19;
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &DateTimeField::slot_timeout);
    m_clockTimer->start();
    updateFormat();
}

void DateTimeField::setEditMode(EditMode m)
{
    m_editMode = m;
    setFlag(ItemIsFocusable, m != Output);
    setAcceptedMouseButtons(m != Output ? Qt::LeftButton : Qt::NoButton);
}

void DateTimeField::setIsSystemTimeAvailable(bool on)
{
    m_isSystemTimeAvailable = on;
    if (on)
        m_clockTimer->start(1000);
    else
        m_clockTimer->stop();
}

void DateTimeField::setDisplayDate(bool on)
{
    m_displayDate = on;
    updateFormat();
}

void DateTimeField::setDisplayTime(bool on)
{
    m_displayTime = on;
    updateFormat();
}

void DateTimeField::updateFormat()
{
    QString accepted;
    if (m_displayDate && m_displayTime) {
        m_format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        m_maxLength = 19;
        accepted = datePattern + QLatin1Char(' ') + timePattern;
    } else if (m_displayDate) {
        m_format = QStringLiteral("yyyy-MM-dd");
        m_maxLength = 10;
        accepted = datePattern;
    } else if (m_displayTime) {
        m_format = QStringLiteral("hh:mm:ss");
        m_maxLength = 8;
        accepted = timePattern;
    } else {
        return;
    }
    if (m_editMode == Output)
        return;
    // Owned by the field; the replaced one goes at once.
    QValidator *old = m_validator;
    m_validator = new QRegularExpressionValidator(QRegularExpression(accepted), this);
    delete old;
}

void DateTimeField::slot_timeout()
{
    m_dateTime = QDateTime::currentDateTime();
    if (m_editing)
        return;
    m_displayString = m_dateTime.toString(m_format);
    setText(m_displayString);
    updateTextLayout();
    if (hasFocus())
        selectAll();
}

void DateTimeField::slot_tagValueChanged(const QVariant &v, int)
{
    if (inInactiveScene())
        return;
    const QDateTime base = QDateTime::fromString(QStringLiteral("1999-01-01 12:00:00"),
                                                 QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    switch (m_varType) {
    case 0:
        m_dateTime = v.toDateTime();
        break;
    case 1:
        m_dateTime = QDateTime(v.toDate(), base.time());
        break;
    case 2:
        m_dateTime = QDateTime(base.date(), v.toTime());
        break;
    default:
        break;
    }
    if (m_dateTime.isValid())
        m_displayString = m_dateTime.toString(m_format);
    else if (m_displayDate && m_displayTime)
        m_displayString = QStringLiteral("####-##-## ##:##:##");
    else if (m_displayDate)
        m_displayString = QStringLiteral("####-##-##");
    else if (m_displayTime)
        m_displayString = QStringLiteral("##:##:##");
    if (!m_editing) {
        setText(m_displayString);
        updateTextLayout();
        selectAll();
    }
}

bool DateTimeField::refuse()
{
    setText(m_displayString);
    updateTextLayout();
    selectAll();
    return false;
}

bool DateTimeField::commitText(const QString &text)
{
    if (text.isEmpty())
        return refuse();
    if (!m_displayDate && !m_displayTime)
        return false;
    QString datePart = text;
    QString timePart = text;
    if (m_displayDate && m_displayTime) {
        const int space = text.indexOf(QLatin1Char(' '));
        if (space >= 0) {
            datePart = text.left(space);
            timePart = text.mid(space + 1);
        }
    }
    if (m_displayDate) {
        int f[3];
        if (!threeNumbers(datePart, QLatin1Char('-'), f))
            return refuse();
        const QDate d(f[0], f[1], f[2]);
        if (!d.isValid())
            return refuse();
        m_dateTime.setDate(d);
    }
    if (m_displayTime) {
        int f[3];
        if (!threeNumbers(timePart, QLatin1Char(':'), f))
            return refuse();
        const QTime t(f[0], f[1], f[2], 0);
        if (!t.isValid())
            return refuse();
        m_dateTime.setTime(t);
    }
    if (m_isSystemTimeAvailable)
        return false;
    if (m_tagId == -1)
        return false;
    QVariant value;
    switch (m_varType) {
    case 0: value = m_dateTime; break;
    case 1: value = m_dateTime.date(); break;
    case 2: value = m_dateTime.time(); break;
    default: return refuse();
    }
    if (!setTagValue(m_tagId, value, false))
        return refuse();
    return true;
}

void DateTimeField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!isTouchDevice()) {
        LineEditItem::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton)
        return;
    openKeypad(KeypadSeam::DateTime, false, false, [this](KeypadSeam *k) {
        k->setValidator(KeypadSeam::DateTime, m_validator);
        k->setInputLength(m_maxLength);
        k->setText(KeypadSeam::DateTime, m_displayString);
    });
}

void DateTimeField::keyPressEvent(QKeyEvent *event)
{
    if (getHMIDeviceType() == 8 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        openKeypad(KeypadSeam::Character, false, false, [this](KeypadSeam *k) {
            k->setValidator(KeypadSeam::Character, m_validator);
            k->setMaxLength(KeypadSeam::Character, m_maxLength);
            k->setText(KeypadSeam::Character, QString::number(m_dateTime.date().year()));
        });
        return;
    }
    LineEditItem::keyPressEvent(event);
}
