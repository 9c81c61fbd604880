#include "DateTimeValidator.h"

namespace {
// Month lengths by month; February 29 only in leap years (the last two
// digits a multiple of 4 other than 00, or the year a multiple of 400).
const char *const Pattern =
    "(?:(?:1[6-9]|[2-9]\\d)\\d\\d-(?:(?:0?[13578]|1[02])-(?:0?[1-9]|[12]\\d|3[01])"
    "|(?:0?[469]|11)-(?:0?[1-9]|[12]\\d|30)|0?2-(?:0?[1-9]|1\\d|2[0-8]))"
    "|(?:(?:1[6-9]|[2-9]\\d)(?:0[48]|[2468][048]|[13579][26])|(?:16|[2468][048]|[3579][26])00)-0?2-29)"
    " (?:[01]?\\d|2[0-3]):[0-5]?\\d:[0-5]?\\d";
} // namespace

DateTimeValidator::DateTimeValidator(QObject *parent)
    : QRegExpValidator(QRegExp(QString::fromLatin1(Pattern), Qt::CaseSensitive, QRegExp::RegExp), parent)
{
}

QValidator::State DateTimeValidator::validate(QString &input, int &pos) const
{
    const QString whole = input;
    const bool cut = pos >= 0 && pos < input.size();
    if (cut)
        input.truncate(pos);
    const State state = QRegExpValidator::validate(input, pos);
    if (cut && state != Invalid)
        input = whole;
    return state;
}
