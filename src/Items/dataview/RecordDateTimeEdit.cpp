/*
 * Keeps the typed date and time beside a fallback text that can be restored. Typing raises an
 * editing flag; Return then normalises the text, while Escape puts the fallback back, and both
 * leave the whole text selected. Gaining focus takes the current text as the new fallback and
 * clears the flag.
 */
#include "RecordDateTimeEdit.h"

#include "DateTimeValidator.h"
#include "KeypadSeam.h"
#include "RuntimeGlobals.h"

#include <QDateTime>
#include <QKeyEvent>

namespace {
// Ranges are left to the caller; on failure out may be partly filled.
bool threeNumbers(const QString &text, QChar separator, int out[3])
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

RecordDateTimeEdit::RecordDateTimeEdit(QWidget *parent) : QLineEdit(parent)
{
    validator = new DateTimeValidator(this);
    setValidator(validator);
    setMaxLength(19);
    // textEdited fires for typing but not for setText, so restoring or tidying the text does not
    // count as an edit.
    connect(this, SIGNAL(textEdited(QString)), this, SLOT(slot_setEditing()));
}

void RecordDateTimeEdit::slot_setEditing()
{
    editing = true;
}

void RecordDateTimeEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    editing = false;
    savedText = text();
    selectAll();
}

void RecordDateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    editing = false;
    update();
}

void RecordDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (editing) {
            editing = false;
            const QString current = text();
            const int space = current.indexOf(QLatin1Char(' '));
            int d[3], t[3];
            if (space >= 0 && threeNumbers(current.left(space), QLatin1Char('-'), d)
                && threeNumbers(current.mid(space + 1), QLatin1Char(':'), t)) {
                const QDate date(d[0], d[1], d[2]);
                const QTime time(t[0], t[1], t[2]);
                // 2024-2-5 7:3:9 becomes 2024-02-05 07:03:09; 2023-02-30 is no date, so the older
                // savedText comes back.
                if (date.isValid() && time.isValid())
                    savedText = QDateTime(date, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            }
            setText(savedText);
            selectAll();
        } else {
            // Return on an unedited text drops the selection, so typing appends instead of
            // replacing; a second Return then tidies.
            end(false);
            editing = true;
        }
    } else if (key == Qt::Key_Escape) {
        editing = false;
        if (text() != savedText)
            setText(savedText);
        selectAll();
    }
    // Called last, so returnPressed handlers read the tidied text.
    QLineEdit::keyPressEvent(event);
}

void RecordDateTimeEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (!isTouchDevice())
        return;
    KeypadSeam *seam = KeypadSeam::current();
    if (!seam || !seam->instance(KeypadSeam::DateTime))
        return;
    setObjectName(QStringLiteral("RecordDateTimeEdit"));
    seam->attachInputField(KeypadSeam::DateTime, this);
    seam->setValidator(KeypadSeam::DateTime, validator);
    seam->setInputLength(19);
    seam->setText(KeypadSeam::DateTime, text());
    seam->showKeypad(KeypadSeam::DateTime);
}

QVariant RecordDateTimeEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Keeps the platform input method off for this field.
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}
