/*
 * Carries numbers between a tag and an editable text item. Incoming values enter at
 * slot_tagValueChanged(), which picks the colour for the limit state, scales the number and lets
 * display() turn it into text. Entries go the other way through commitText(), which reloads the
 * limits, parses the text by show mode and tag type, checks the range and writes the tag. Tags
 * that aren't of a float type hold the number multiplied by ten to the power of m_decimals, so
 * both directions and the limits must apply the same factor.
 */
#include "NumberIOField.h"

#include "RuntimeGlobals.h"
#include "SevenSegment.h"
#include "TagApi.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QToolTip>
#include <QtMath>

#include <cmath>

namespace {
// Shared by every numeric field, made once.
QValidator *validatorFor(NumberIOField::ShowMode mode, int decimals)
{
    // Hex and Bin patterns admit no sign: a negative number is entered as its bit pattern, which
    // commitText() turns back into a signed value.
    static QRegularExpressionValidator hex(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,32}")));
    static QRegularExpressionValidator bin(QRegularExpression(QStringLiteral("[0-1]{1,32}")));
    static QRegularExpressionValidator whole(QRegularExpression(QStringLiteral("[+-]?[0-9]+")));
    // Also matches unfinished entries such as an empty text or a lone sign, which commitText()
    // sorts out before parsing.
    static QRegularExpressionValidator fraction(QRegularExpression(QStringLiteral("[+-]?[0-9]*\\.?[0-9]*")));
    switch (mode) {
    case NumberIOField::Hex: return &hex;
    case NumberIOField::Bin: return &bin;
    default: return decimals > 0 ? &fraction : &whole;
    }
}

bool isFloatType(int type)
{
    // Values of these types are taken as they are; all others are scaled by the decimals.
    return type == 7 || type == 8 || type == 40 || type == 41 || type == 42;
}

bool isUnsignedWriteType(int type)
{
    // Hex and binary entries for these types are read as unsigned 32-bit numbers, without a sign
    // reading of the top bit.
    return type == 6 || (type >= 18 && type <= 21) || type == 39;
}

double pow10(int d)
{
    return std::pow(10.0, d);
}
} // namespace

NumberIOField::NumberIOField(QGraphicsItem *parent)
    : LineEditItem(parent)
{
    connect(this, &LineEditItem::textEdited, this, &NumberIOField::slot_textEdited);
}

void NumberIOField::setEditMode(EditMode m)
{
    // An Output field gives up focus and mouse buttons, so clicks on it pass to whatever lies
    // beneath; both other modes take them back.
    m_editMode = m;
    if (m == Output) {
        setFlag(ItemIsFocusable, false);
        setAcceptedMouseButtons(Qt::NoButton);
    } else {
        setFlag(ItemIsFocusable, true);
        setAcceptedMouseButtons(Qt::LeftButton);
    }
}

int NumberIOField::intValue() const
{
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return int(std::round(m_value));
}

void NumberIOField::setInitialized(bool on)
{
    // Whatever the flag says, the present brush and pen colours are recorded as the normal ones,
    // to which the field returns when no limit is exceeded. Set the item's colours before calling
    // this.
    m_initialized = on;
    m_normalBrushColor = brush().color();
    m_normalPenColor = pen().color();
}

void NumberIOField::setKeyboardId(int id)
{
    // The id is dropped unless m_useKeyboard is already on, so that property has to be set first.
    if (m_useKeyboard)
        m_keyboardId = id;
}

QString NumberIOField::formatInteger(qint64 v, ShowMode mode, int width, bool *overflow)
{
    QString s;
    switch (mode) {
    case Hex:
        // Negative numbers appear in two's complement, cut to the lowest digits: -1 with width 4
        // gives FFFF. Positive ones are padded but never cut, so 255 gives 00FF and too large a
        // number can still be reported as overflow.
        if (v < 0) {
            s = QString::number(quint64(v), 16).toUpper();
            if (s.length() > width)
                s = s.right(width);
        } else {
            s = QString::number(v, 16).toUpper().rightJustified(width, QLatin1Char('0'));
        }
        break;
    case Bin: {
        // Only the low 32 bits are shown. A negative number is then cut to the width, so -1 with
        // width 8 becomes eight ones, or filled up with ones if the width exceeds 32.
        s = QString::number(quint32(quint64(v) & 0xffffffffu), 2);
        if (s.length() < width)
            s.prepend(QString(width - s.length(), v < 0 ? QLatin1Char('1') : QLatin1Char('0')));
        else if (v < 0 && s.length() > width)
            s = s.right(width);
        break;
    }
    default:
        s = QString::number(v);
        break;
    }
    if (overflow)
        *overflow = s.length() > width;
    return s;
}

void NumberIOField::display(double x)
{
    m_value = x;
    QString s;
    if (m_showMode == Dec)
        s = QString::asprintf("%.*f", m_decimals, x);
    else
        s = formatInteger(qint64(x), m_showMode, m_maxLength, nullptr);
    // The sign and the decimal point count towards the length: -12.34 needs six characters.
    if (s.length() > m_maxLength)
        s = QStringLiteral("#####");
    // The text of an Input field belongs to the operator, so only m_value changes there.
    if (m_editMode != Input)
        showDisplayString(s, m_displayString);
}

void NumberIOField::display(int num)
{
    // Unlike the double overload, this one ignores m_decimals and sets the text in every edit
    // mode.
    m_value = num;
    bool overflow = false;
    QString s = formatInteger(num, m_showMode, m_maxLength, &overflow);
    if (overflow)
        s = QStringLiteral("#####");
    showDisplayString(s, m_displayString);
}

void NumberIOField::slot_tagValueChanged(const QVariant &v, int state)
{
    if (inInactiveScene())
        return;
    // m_shownColor stays invalid until a colour has been applied, so it also marks that the tag
    // type and the validator are still to be looked up.
    if (!m_shownColor.isValid()) {
        m_floatTag = isFloatType(getTagDataType(m_tagId));
        if (m_editMode != Output)
            m_validator = validatorFor(m_showMode, m_decimals);
    }
    QColor colour = m_normalBrushColor;
    bool limit = false;
    // States 1 and 4 select the upper limit colour, 2 and 5 the lower one; any other state shows
    // the normal colour.
    if (state == 1 || state == 4) {
        colour = m_upperLimitColor;
        limit = true;
    } else if (state == 2 || state == 5) {
        colour = m_lowerLimitColor;
        limit = true;
    }
    // Brush and pen are touched only on a real change, and limitFlash below is likewise emitted
    // only when the limit state flips, not with every value.
    if (colour != m_shownColor) {
        m_shownColor = colour;
        setBrush(QBrush(colour, Qt::SolidPattern));
        setPen(QPen(m_normalPenColor));
    }
    if (limit != m_limitState) {
        m_limitState = limit;
        emit limitFlash(limit);
    }
    if (v.toString() != invalidValueText()) {
        double d = v.toDouble();
        // A raw 1234 with two decimals is shown as 12.34.
        if (!m_floatTag && m_decimals >= 1)
            d /= pow10(m_decimals);
        display(d);
        // An Input field takes over a valid value and then stops following the tag, unless the
        // state is 3.
        if (m_editMode == Input && state != 3)
            stopListeningToSender();
    } else {
        showDisplayString(invalidValueText(), m_displayString);
    }
    // With focus the operator may be in the middle of an entry, so this update leaves the layout
    // alone.
    if (!hasFocus())
        updateTextLayout();
}

void NumberIOField::setTagId(int id)
{
    AbstractItem::setTagId(id);
    // An id of -1 means no tag; there is nothing to load and the earlier limits stay in place.
    if (id != -1)
        loadLimits();
}

void NumberIOField::slot_textEdited()
{
    // Limits are refreshed during typing only for a bound field in an active scene that some view
    // shows.
    if (m_tagId == -1 || !scene() || !scene()->isActive() || scene()->views().isEmpty())
        return;
    loadLimits();
}

int NumberIOField::loadLimits()
{
    // The result tells which sides are limited: 1 the upper, 2 the lower, 3 both. Any other value
    // leaves the hint as it was.
    const int which = getTagLimits(m_tagId, &m_upperLimit, &m_lowerLimit);
    m_tagDataType = getTagDataType(m_tagId);
    // Brings raw limits into the units the operator types: 5000 with two decimals becomes 50.
    if (!isFloatType(m_tagDataType) && m_decimals >= 1) {
        m_upperLimit /= pow10(m_decimals);
        m_lowerLimit /= pow10(m_decimals);
    }
    auto integerText = [this](double limit) {
        // Width 0 leaves positive limits unpadded, so 255 reads FF. A negative limit needs the
        // real width, or its two's complement digits would all be cut away.
        return formatInteger(qint64(limit), m_showMode, limit <= 0 ? m_maxLength : 0, nullptr);
    };
    const bool dec = m_showMode == Dec;
    const QString low = dec ? QString::number(m_lowerLimit, 'g', 6) : integerText(m_lowerLimit);
    const QString high = dec ? QString::number(m_upperLimit, 'g', 6) : integerText(m_upperLimit);
    switch (which) {
    case 2:
        m_limitHint = QStringLiteral("Min:%1").arg(low);
        break;
    case 3:
        m_limitHint = (isTouchDevice() ? QStringLiteral("Min:%1Max:%2") : QStringLiteral("Min:%1\nMax:%2"))
                          .arg(low, high);
        break;
    case 1:
        // arg() fills the lowest-numbered marker present, so a lone %2 works just like %1.
        m_limitHint = dec ? QStringLiteral("Max:%2").arg(high) : QStringLiteral("Max:%1").arg(high);
        break;
    default:
        break;
    }
    return which;
}

void NumberIOField::applyNormalColours()
{
    if (m_shownColor != m_normalBrushColor) {
        m_shownColor = m_normalBrushColor;
        setBrush(QBrush(m_normalBrushColor, Qt::SolidPattern));
        setPen(QPen(m_normalPenColor));
    }
    if (m_limitState) {
        m_limitState = false;
        emit limitFlash(false);
    }
}

bool NumberIOField::commitText(const QString &text)
{
    // True is returned only when setTagValue() reports success.
    if (m_tagId == -1)
        return false;
    // A lone sign passes as an unfinished number while typing but holds no value, so the old text
    // comes back.
    if (text.isEmpty() || text == QLatin1String("-") || text == QLatin1String("+")
        || text == invalidValueText()) {
        restoreDisplayText();
        return false;
    }
    // Typed straight in, no keypad has loaded the limits yet; a limit taken
    // from another tag may also have moved since.
    loadLimits();
    bool written = false;
    bool refused = false;
    // Compares in the field's units, both limits included; the scaling to raw units follows only
    // after this check.
    auto within = [this](double x) { return x >= m_lowerLimit && x <= m_upperLimit; };
    if (m_showMode == Hex || m_showMode == Bin) {
        const int base = m_showMode == Hex ? 16 : 2;
        qint64 x = 0;
        switch (m_tagDataType) {
        case 1: {
            // Bit 7 is the sign for this type: FF becomes -1, while 7F stays 127. Type 3 does the
            // same with bit 15.
            const int p = text.toInt(nullptr, base);
            x = qint8(p) < 0 ? qint8(p) : p;
            break;
        }
        case 3: {
            const int p = text.toInt(nullptr, base);
            x = qint16(p) < 0 ? qint16(p) : p;
            break;
        }
        case 5:
            // Parsed as 64 bits first, since FFFFFFFF doesn't fit a signed 32-bit parse; the cast
            // then makes it -1.
            x = qint32(text.toLongLong(nullptr, base));
            break;
        default:
            if (isUnsignedWriteType(m_tagDataType)) {
                // Here FFFFFFFF stays 4294967295; the 64-bit variable keeps it positive for the
                // range check.
                const qint64 u = qint64(text.toULongLong(nullptr, base) & 0xffffffffu);
                if (!within(double(u)))
                    return false;
                return setTagValue(m_tagId, QVariant(u), false);
            }
            x = text.toInt(nullptr, base);
            break;
        }
        if (within(double(x)))
            written = setTagValue(m_tagId, QVariant(x), false);
        else
            refused = true;
    } else if (isFloatType(m_tagDataType)) {
        const double x = text.toDouble();
        if (within(x)) {
            written = setTagValue(m_tagId, QVariant(x), false);
            // In Input mode display() stores the number without touching the typed text.
            if (written && m_editMode == Input)
                display(x);
        } else {
            refused = true;
        }
    } else if (m_decimals == 0) {
        const qint64 x = text.toLongLong();
        if (within(double(x)))
            written = setTagValue(m_tagId, QVariant(x), false);
        else
            refused = true;
    } else {
        const double x = text.toDouble();
        if (within(x))
            written = setTagValue(m_tagId, QVariant(double(std::round(x * pow10(m_decimals)))), false);
        else
            refused = true;
    }
    // Covers both an entry outside the limits and a failed write.
    if (!written)
        restoreDisplayText();
    if (m_editMode == Input) {
        if (m_showMode == Dec)
            m_value = text.toDouble();
        applyNormalColours();
        // display() never sets an Input field's text, so the accepted entry itself becomes the
        // text to show.
        if (!isFloatType(m_tagDataType) && written)
            m_displayString = text;
    }
    Q_UNUSED(refused)
    QToolTip::hideText();
    return written;
}

void NumberIOField::slot_startEditting(const QString &command)
{
    if (!hasFocus())
        return;
    // The command "delete" is treated as a backspace, and without focus nothing is handled at all.
    handleKeyCommand(command == QLatin1String("delete") ? QStringLiteral("backspace") : command);
}

void NumberIOField::openNumericKeypad(bool honourUseKeyboard)
{
    openKeypad(KeypadSeam::Numeric, honourUseKeyboard, m_useKeyboard, [this](KeypadSeam *k) {
        k->setValidator(KeypadSeam::Numeric, m_validator);
        k->setMaxLength(KeypadSeam::Numeric, m_maxLength);
        k->setText(KeypadSeam::Numeric, text());
        k->setHintText(m_limitHint);
        k->setNumberBase(m_showMode == Bin ? 2 : m_showMode == Hex ? 16 : 10);
        k->setDecimalPointEnabled(m_decimals > 0);
    });
}

void NumberIOField::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Touch devices get the keypad instead of in-place editing, so the press isn't passed to the
    // base class.
    if (!isTouchDevice()) {
        LineEditItem::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton)
        return;
    openNumericKeypad(true);
}

void NumberIOField::keyPressEvent(QKeyEvent *event)
{
    // On this device type Return and Enter open the keypad and don't reach the base class; the
    // false argument tells openKeypad() not to honour m_useKeyboard.
    if (getHMIDeviceType() == 13 && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        openNumericKeypad(false);
        return;
    }
    LineEditItem::keyPressEvent(event);
    if (event->key() == Qt::Key_Escape)
        QToolTip::hideText();
}

void NumberIOField::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // Segment digits are only for Output fields with a real value; the invalid-value text and an
    // empty one are drawn as ordinary text.
    if (m_editMode == Output && m_lcdDisplay && text() != invalidValueText() && !m_displayString.isEmpty()) {
        paintDigits(painter);
        return;
    }
    LineEditItem::paint(painter, option, widget);
}

void NumberIOField::paintDigits(QPainter *painter)
{
    if (!m_isTransparent) {
        painter->setPen(m_hasFrame ? QPen(m_borderColor) : QPen(Qt::NoPen));
        painter->setBrush(brush());
        painter->drawRect(m_geometry);
    }
    const int w = m_geometryWidth;
    const int h = m_geometryHeight;
    const int n = m_displayString.length();
    // A digit is s wide and 2s high with a gap of s/5, so n digits with outer gaps need (6n +
    // 1)s/5 of width, and the height is held to five sixths. For 130 by 60 and four digits, 650/25
    // = 26 and 300/12 = 25 give s = 25, p = 30 and a start 7 right and 5 down.
    const int s = qMin(w * 5 / (6 * n + 1), h * 5 / 12);
    const int p = s * 6 / 5;
    const int x0 = (s / 5 + w - p * n) / 2 + qRound(m_geometry.left());
    const int y0 = (h - 2 * s) / 2 + qRound(m_geometry.top());
    // The palette derives lighter and darker shades from the background colour, used for the
    // segment edges.
    const QPalette pal(brush().color());
    for (int i = 0; i < n; ++i)
        SevenSegment::drawChar(painter, QPoint(x0 + i * p, y0), s, m_displayString.at(i), pen().color(),
                               pal.color(QPalette::Light), pal.color(QPalette::Dark));
}
