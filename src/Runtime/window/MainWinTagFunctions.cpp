// The window's tag value functions: set, step, scale and print values,
// bits, date-times and the input field.

#include "MainWin.h"

#include "InputField.h"
#include "ScreenScene.h"
#include "ItemUtils.h"
#include "SpringMachine226.h"
#include "WireBend.h"
#include "TagApi.h"

#include <QGraphicsView>
#include <QScriptValue>

#include <cmath>

namespace {

// A part ending in the two characters %1 names a tag instead of holding a value: "12%1" stands for
// what tag 12 holds, plain "12" for the number or text 12.
bool isReference(const QString &part)
{
    return part.endsWith(QLatin1String("%1"));
}

// Cuts off the two-character suffix and reads the tag, so "12%1" gives the value of tag 12. It
// does not test for the suffix, so callers must ask isReference first; otherwise "125" would be
// read as tag 1.
QVariant referenced(const QString &part)
{
    return ::getTagValue(part.left(part.size() - 2).toInt());
}

// Targets with these codes are stepped in double by stepValue and get script numbers with their
// fraction. Numeric targets outside this list work with whole numbers.
bool isFloatType(int code)
{
    return code == 7 || code == 8 || code == 40 || code == 41 || code == 42;
}

bool isTextType(int code)
{
    return code == 10 || code == 11 || code == 43;
}

// For these codes scriptArgument turns down negative numbers, with an exception for 37 to 39 that
// the caller has to ask for.
bool isUnsignedType(int code)
{
    switch (code) {
    case 6: case 12: case 18: case 19: case 20: case 21: case 37: case 38: case 39:
        return true;
    default:
        return false;
    }
}

// Code 11 also counts as a text type above: a script number meant for it is passed as text, while
// stepDateTime still accepts it as a date-time.
bool isDateTimeType(int code)
{
    return code == 11 || code == 26 || code == 27 || code == 28;
}

// A numeric part: a tag reference's value, or a literal (a non-number is 0).
bool numberPart(const QString &part, double *value)
{
    if (isReference(part)) {
        // A referenced tag whose value is no number makes the whole call fail, and the callers
        // then write nothing. A literal cannot fail.
        bool ok = false;
        *value = referenced(part).toDouble(&ok);
        return ok;
    }
    *value = part.toDouble();
    return true;
}

// What a script form hands on for a target of data type `code`. Numbers
// keep their full precision and texts are passed whole.
bool scriptArgument(const QScriptValue &value, int code, QVariant *out, bool unsignedAsSigned = false)
{
    // Whatever is not a script number travels as its text, whatever the target type. When a caller
    // needs a number from it, the text "5" still becomes 5, and text that is no number becomes 0.
    if (!value.isNumber()) {
        *out = value.toString();
        return true;
    }
    if (isFloatType(code)) {
        *out = value.toNumber();
    } else if (isTextType(code)) {
        *out = value.toString();
    } else if (isUnsignedType(code) && !(unsignedAsSigned && code >= 37 && code <= 39)) {
        // The sign is looked for before the conversion because toUInt32 wraps: -3 would come out
        // as 4294967293. On false the callers write nothing.
        if (value.toString().contains(QLatin1Char('-')))
            return false;
        *out = uint(value.toUInt32());
    } else {
        *out = int(value.toInt32());
    }
    return true;
}

bool isInvalid(const QVariant &value)
{
    return value.toString() == invalidValueText();
}

// Null when there is no view or its scene is of another class, so callers must test the result.
ScreenScene *shownScreen(QGraphicsView *view)
{
    return view ? qobject_cast<ScreenScene *>(view->scene()) : nullptr;
}

} // namespace

// Text form "target,value". The cut at commas comes first, so a comma that belongs to the value
// has to arrive as &comma;. Parts after the second are ignored, and with fewer than two nothing is
// written.
void MainWin::SetValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    const int target = parts.at(0).toInt();
    const QString &part = parts.at(1);
    QVariant value;
    if (isReference(part)) {
        value = referenced(part);
    } else {
        // Only literals are decoded, and only after the split: "12,a&comma;b" writes "a,b" to tag
        // 12. A referenced value is passed on untouched.
        QString text = part;
        text.replace(QLatin1String("&pound;"), QLatin1String("#"));
        text.replace(QLatin1String("&percent;"), QLatin1String("%"));
        text.replace(QLatin1String("&comma;"), QLatin1String(","));
        value = text;
    }
    ::setTagValue(target, value);
}

// The script forms refuse ids below 1 here, and the target's own type decides how the value is
// converted.
void MainWin::SetValue(int tagId, const QScriptValue &txt)
{
    if (tagId < 1)
        return;
    QVariant value;
    if (scriptArgument(txt, getTagDataType(tagId), &value))
        ::setTagValue(tagId, value);
}

// Shared end of the four increase and decrease functions. Float types are computed in double.
// Other types are read as 64-bit integers and the result is cut toward zero: 5 plus 1.7 writes 6,
// 5 minus 7.5 writes -2. An amount that failed to convert, or is infinite or not a number, leaves
// the tag alone.
void MainWin::stepValue(int tagId, bool increase, bool amountOk, double amount)
{
    if (!amountOk || !std::isfinite(amount))
        return;
    const QVariant current = ::getTagValue(tagId);
    bool ok = false;
    if (isFloatType(getTagDataType(tagId))) {
        const double c = current.toDouble(&ok);
        if (ok)
            ::setTagValue(tagId, QVariant(increase ? c + amount : c - amount));
        return;
    }
    if (isInvalid(current))
        return;
    const qlonglong c = current.toLongLong(&ok);
    if (!ok)
        return;
    // A double holds only 53 bits exactly, so a large counter could lose its last digits; long
    // double keeps them where the platform makes it wider. The range test has to come before the
    // cast, which is undefined for values outside 64 bits. The upper bound itself is excluded
    // because 2^63 no longer fits.
    const long double result = std::trunc(increase ? static_cast<long double>(c) + amount
                                                   : static_cast<long double>(c) - amount);
    // Beyond 64 bits there is no integer to write.
    if (result < -9223372036854775808.0L || result >= 9223372036854775808.0L)
        return;
    ::setTagValue(tagId, QVariant(qlonglong(result)));
}

// "12,5" adds 5 to tag 12, and "12,7%1" adds the current value of tag 7.
void MainWin::IncreaseValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    double amount = 0;
    const bool ok = numberPart(parts.at(1), &amount);
    stepValue(parts.at(0).toInt(), true, ok, amount);
}

void MainWin::IncreaseValue(int tagId, const QScriptValue &txt)
{
    if (tagId < 1)
        return;
    QVariant value;
    if (scriptArgument(txt, getTagDataType(tagId), &value))
        stepValue(tagId, true, true, value.toDouble());
}

void MainWin::DecreaseValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    double amount = 0;
    const bool ok = numberPart(parts.at(1), &amount);
    stepValue(parts.at(0).toInt(), false, ok, amount);
}

// The amount takes the target's type before the step, unlike in the text form. For a signed
// integer tag at 5 and an amount of 1.7, this form subtracts 1 and writes 4, while the text form
// computes 3.3 and writes 3.
void MainWin::DecreaseValue(int tagId, const QScriptValue &txt)
{
    if (tagId < 1)
        return;
    QVariant value;
    if (scriptArgument(txt, getTagDataType(tagId), &value))
        stepValue(tagId, false, true, value.toDouble());
}

// The parts are target tag, factor, source tag, offset. "5,2,7,3" with tag 7 at 10 writes 2 * 10 +
// 3 = 23 to tag 5. The third part is always a tag id, without the %1 suffix.
void MainWin::LinearScaling(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 4)
        return;
    double a = 0, b = 0;
    if (!numberPart(parts.at(1), &a) || !numberPart(parts.at(3), &b))
        return;
    bool ok = false;
    const double x = ::getTagValue(parts.at(2).toInt()).toDouble(&ok);
    if (ok)
        ::setTagValue(parts.at(0).toInt(), QVariant(a * x + b));
}

void MainWin::LinearScaling(int tagYId, const QScriptValue &a, int tagXId, const QScriptValue &b)
{
    if (tagYId < 1 || tagXId < 1)
        return;
    // Factor and offset are both converted for the type of the target tag, not the source. With a
    // signed integer target, a factor of 2.5 therefore enters the formula as 2.
    const int code = getTagDataType(tagYId);
    QVariant va, vb;
    if (!scriptArgument(a, code, &va) || !scriptArgument(b, code, &vb))
        return;
    bool ok = false;
    const double x = ::getTagValue(tagXId).toDouble(&ok);
    if (ok)
        ::setTagValue(tagYId, QVariant(va.toDouble() * x + vb.toDouble()));
}

// Undoes LinearScaling, but with other positions: target, source, offset, divisor. Here a is the
// offset and b the factor. "7,5,3,2" with tag 5 at 23 writes (23 - 3) / 2 = 10 to tag 7.
void MainWin::InverseLinearScaling(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 4)
        return;
    double a = 0, b = 0;
    // A literal divisor that is no number reads as 0 and so ends here too, before the division.
    if (!numberPart(parts.at(2), &a) || !numberPart(parts.at(3), &b) || b == 0)
        return;
    bool ok = false;
    const double y = ::getTagValue(parts.at(1).toInt()).toDouble(&ok);
    if (ok)
        ::setTagValue(parts.at(0).toInt(), QVariant((y - a) / b));
}

void MainWin::InverseLinearScaling(int tagXId, int tagYId, const QScriptValue &a, const QScriptValue &b)
{
    if (tagXId < 1 || tagYId < 1)
        return;
    const int code = getTagDataType(tagXId);
    QVariant va, vb;
    // Only the divisor may be negative for codes 37 to 39: the last argument sends it through the
    // signed conversion, so -2 stays -2. A negative offset for such a target still ends the call.
    if (!scriptArgument(a, code, &va) || !scriptArgument(b, code, &vb, true))
        return;
    // Zero is tested after the conversion, since 0.5 for an integer target has become 0 by now.
    const double bb = vb.toDouble();
    if (bb == 0)
        return;
    bool ok = false;
    const double y = ::getTagValue(tagYId).toDouble(&ok);
    if (ok)
        ::setTagValue(tagXId, QVariant((y - va.toDouble()) / bb));
}

// The parts are tag, unit, amount. Nothing is written unless the tag has a date-time type and
// currently holds a valid date-time.
void MainWin::stepDateTime(const QString &args, bool increase)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 3)
        return;
    const int tagId = parts.at(0).toInt();
    if (!isDateTimeType(getTagDataType(tagId)))
        return;
    const QDateTime current = ::getTagValue(tagId).toDateTime();
    if (!current.isValid())
        return;
    // A reference must convert to an integer or the call ends; a literal that does not convert
    // counts as 0 and writes the date-time back unchanged.
    int amount = 0;
    if (isReference(parts.at(2))) {
        bool ok = false;
        amount = referenced(parts.at(2)).toInt(&ok);
        if (!ok)
            return;
    } else {
        amount = parts.at(2).toInt();
    }
    if (!increase)
        amount = -amount;
    // The unit is compared with the translated texts, so it must be given in the language tr()
    // currently yields; an unknown unit writes nothing. Qt shortens a day that the new month
    // lacks, so 31 January plus one month is the last day of February. Hours and minutes are
    // multiplied in 64 bits, because from 596524 hours on the seconds no longer fit an int.
    const QString &unit = parts.at(1);
    QDateTime result;
    if (unit == tr("1 Year"))
        result = current.addYears(amount);
    else if (unit == tr("1 Month"))
        result = current.addMonths(amount);
    else if (unit == tr("1 Day"))
        result = current.addDays(amount);
    else if (unit == tr("1 Hour"))
        result = current.addSecs(qint64(amount) * 3600);
    else if (unit == tr("1 Minute"))
        result = current.addSecs(qint64(amount) * 60);
    else if (unit == tr("1 Second"))
        result = current.addSecs(amount);
    else
        return;
    // Results before the year 1600 are dropped and the tag keeps its old value.
    if (result.isValid() && result.date().year() > 1599)
        ::setTagValue(tagId, QVariant(result));
}

void MainWin::IncreaseDateTime(const QString &args)
{
    stepDateTime(args, true);
}

void MainWin::DecreaseDateTime(const QString &args)
{
    stepDateTime(args, false);
}

// Takes exactly one part; any comma in the argument makes it do nothing.
void MainWin::PrintDateTime(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() != 1)
        return;
    ::setTagValue(parts.at(0).toInt(), currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// The first part is the tag written to, the second the tag printed; any other number of parts does
// nothing.
void MainWin::PrintTagValue(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() != 2)
        return;
    const int source = parts.at(1).toInt();
    // Time, tag name and value are joined by single spaces; the first of them is the blank at the
    // end of the format.
    const QString line = currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + getTagName(source)
                         + QLatin1Char(' ') + ::getTagValue(source).toString();
    ::setTagValue(parts.at(0).toInt(), line);
}

void MainWin::SetBit(const QString &tagId)
{
    ::setTagValue(tagId.toInt(), QVariant(true));
}

// The script form writes only to tags of type code 9, a check that the text form leaves out.
// ResetBit and InvertBit are split in the same way.
void MainWin::SetBit(int tagId)
{
    if (tagId >= 1 && getTagDataType(tagId) == 9)
        ::setTagValue(tagId, QVariant(true));
}

void MainWin::ResetBit(const QString &tagId)
{
    ::setTagValue(tagId.toInt(), QVariant(false));
}

void MainWin::ResetBit(int tagId)
{
    if (tagId >= 1 && getTagDataType(tagId) == 9)
        ::setTagValue(tagId, QVariant(false));
}

void MainWin::InvertBit(const QString &tagId)
{
    const int id = tagId.toInt();
    const QVariant value = ::getTagValue(id);
    if (isInvalid(value))
        return;
    ::setTagValue(id, QVariant(!value.toBool()));
}

void MainWin::InvertBit(int tagId)
{
    if (tagId >= 1 && getTagDataType(tagId) == 9)
        InvertBit(QString::number(tagId));
}

// Parts are tag and bit number. The script form below checks the id and then builds this same
// text, so both take one path.
void MainWin::SetBitInTag(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() >= 2)
        modifyTagBit(parts.at(0).toInt(), parts.at(1).toInt(), true);
}

void MainWin::SetBitInTag(int tagId, int bit)
{
    if (tagId >= 1)
        SetBitInTag(QStringLiteral("%1,%2").arg(tagId).arg(bit));
}

void MainWin::ResetBitInTag(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() >= 2)
        modifyTagBit(parts.at(0).toInt(), parts.at(1).toInt(), false);
}

void MainWin::ResetBitInTag(int tagId, int bit)
{
    if (tagId >= 1)
        ResetBitInTag(QStringLiteral("%1,%2").arg(tagId).arg(bit));
}

// Reads the bit first, then has modifyTagBit write its opposite. With the value 5, binary 101, bit
// 1 is clear and gets set, while bit 2 is set and gets cleared.
void MainWin::InvertBitInTag(const QString &args)
{
    const QStringList parts = args.split(QLatin1Char(','));
    if (parts.size() < 2)
        return;
    const int tagId = parts.at(0).toInt();
    const int bit = parts.at(1).toInt();
    const quint64 value = quint64(::getTagValue(tagId).toLongLong());
    // In C++ the remainder keeps the sign, so 64 is added and the remainder taken again: bit -1
    // becomes 63 and bit 65 becomes 1. A negative shift, or one of 64 and more, would be
    // undefined. The wrapped number serves only this reading; modifyTagBit gets the bit as given.
    const int shift = ((bit % 64) + 64) % 64;
    modifyTagBit(tagId, bit, !(value & (quint64(1) << shift)));
}

void MainWin::InvertBitInTag(int tagId, int bit)
{
    if (tagId >= 1)
        InvertBitInTag(QStringLiteral("%1,%2").arg(tagId).arg(bit));
}

QScriptValue MainWin::GetValue(int tagId)
{
    return smartTags(tagId);
}

// Hands the input field's text to the item that has the focus and reports in the tag whether it
// was accepted. Without an input field or a screen the tag is not written.
void MainWin::FinishInput(const QString &tagId)
{
    ScreenScene *scene = shownScreen(runtimeView);
    if (!inputField || !scene)
        return;
    QGraphicsItem *focus = scene->focusItem();
    QObject *object = focus ? graphicsItemToObject(focus) : nullptr;
    bool accepted = false;
    // Both of these item types empty the input field even when they refuse the value, and move on
    // only when they accept it. In the last branch a refused text stays in the field.
    if (auto *wireBend = qobject_cast<WireBend *>(object)) {
        accepted = wireBend->setValue(inputField->text());
        if (accepted)
            wireBend->moveIndexRight(true);
        inputField->setText(QString(), false);
    } else if (auto *spring = qobject_cast<SpringMachine226 *>(object)) {
        accepted = spring->setValue(inputField->text());
        if (accepted)
            spring->moveIndexRight();
        inputField->setText(QString(), false);
    } else {
        accepted = scene->enterFocusText(inputField->text());
        if (accepted)
            inputField->setText(QString(), false);
    }
    // An argument that is no number only suppresses the report; the input has been handled by
    // then.
    bool ok = false;
    const int id = tagId.toInt(&ok);
    if (ok)
        ::setTagValue(id, QVariant(accepted));
}

// Works in two stages. While the field holds text, a call only empties it and ignores the tag. A
// call on an empty field zeroes the focused number field, provided the tag's value is valid and
// true.
void MainWin::ClearInput(const QString &tagId)
{
    if (!inputField)
        return;
    if (!inputField->text().isEmpty()) {
        inputField->setText(QString(), true);
        return;
    }
    const QVariant value = ::getTagValue(tagId.toInt());
    if (isInvalid(value))
        return;
    if (value.toBool()) {
        if (ScreenScene *scene = shownScreen(runtimeView))
            scene->zeroFocusNumberField();
    }
}
