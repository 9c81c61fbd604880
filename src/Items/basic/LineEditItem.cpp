/*
 * Implements a one-line text editor inside a graphics item. Key presses and keyboard commands both
 * end in applyEdit(), which changes a copy of the text, has insertions checked by validateText(),
 * and then stores the text and lays it out again; input methods follow a similar path of their
 * own. The m_editing flag separates typed text from the displayed value: while it is set, new
 * display values are stored but not shown. Return commits through the virtual commitText(), and
 * losing focus puts displayText() back. The layout has to be rebuilt after each text change,
 * because painting and mouse hits work on the layout.
 */
#include "LineEditItem.h"

#include "My_Dialog.h"
#include "RuntimeGlobals.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGraphicsItem>
#include <QTextCharFormat>
#include <QValidator>
#include <QtMath>

namespace {
// Tells typed characters from keys that carry no text or a control code: "a" passes, while an
// empty string or "\b" does not.
bool startsPrintable(const QString &t)
{
    return !t.isEmpty() && t.at(0).isPrint();
}
} // namespace

LineEditItem::LineEditItem(QGraphicsItem *parent)
    : AbstractItem(parent)
{
    // setFlags() replaces the whole set of flags, so one set by a base constructor survives only
    // if it is listed here.
    setFlags(ItemIsFocusable | ItemSendsGeometryChanges);
    setCursor(Qt::IBeamCursor);
    // The cursor toggles every 500 ms, one full blink per second. The timer runs only between
    // focus-in and focus-out.
    m_blinkTimer.setInterval(500);
    connect(&m_blinkTimer, &QTimer::timeout, this, &LineEditItem::blinkCursor);
}

LineEditItem::~LineEditItem() = default;

QStyle *LineEditItem::lineEditStyle()
{
    return getWindowsStyle();
}

void LineEditItem::setBorderColor(const QColor &c)
{
    m_borderColor = c;
    update();
}

void LineEditItem::setAlignment(Qt::Alignment a)
{
    m_alignment = a;
    update();
}

void LineEditItem::setIsTransparent(bool on)
{
    m_isTransparent = on;
    update();
}

// Keeps the range in two forms: start and length for editing, and a format range for drawing. The
// cursor is not moved, so callers that need it elsewhere set it themselves.
void LineEditItem::setSelection(int start, int length)
{
    m_selectionStart = start;
    m_selectionLength = length;
    m_selectionFormats.clear();
    QTextLayout::FormatRange range;
    range.start = start;
    range.length = length;
    range.format.setBackground(QBrush(QColor(49, 106, 197, 255), Qt::SolidPattern));
    range.format.setForeground(QBrush(Qt::white, Qt::SolidPattern));
    m_selectionFormats.append(range);
    update();
}

// Does not request a repaint; its callers go on to updateTextLayout(), which does.
void LineEditItem::clearSelection()
{
    m_selectionStart = -1;
    m_selectionLength = 0;
    m_selectionFormats.clear();
}

void LineEditItem::selectAll()
{
    setSelection(0, text().length());
    m_cursorPosition = text().length();
}

// Copies text() into the layout, so it must run after setText(). A password is replaced by as many
// mask characters as it has letters, which keeps cursor positions valid for both strings.
void LineEditItem::updateTextLayout()
{
    QString shown = text();
    if (m_echoMode == Password && (flags() & ItemIsFocusable)) {
        QStyleOptionFrame opt;
        opt.rect = boundingRect().toRect();
        opt.lineWidth = lineEditStyle()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        opt.state = QStyle::State_Sunken | QStyle::State_ReadOnly;
        const QChar c(lineEditStyle()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &opt));
        shown = QString(shown.length(), c);
    }
    m_textLayout.setText(shown);
    m_textLayout.setFont(font());
    m_textLayout.beginLayout();
    // No line width is set, so long text stays on one unwrapped line and paint() scrolls it.
    QTextLine line = m_textLayout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    m_textLayout.endLayout();
    update();
}

// Checks text that already holds the insertion while m_cursorPosition still points to where it
// went in, so callers must move the cursor afterwards. May change the text passed in. Without a
// validator everything is accepted.
bool LineEditItem::validateText(QString &text)
{
    if (!m_validator)
        return true;
    const QString uncut = text;
    QString cut = text;
    // Only the part up to and including the character at the cursor is checked. With "12a4" and
    // the cursor at 2, the validator sees "12a".
    if (m_cursorPosition < cut.length())
        cut = cut.left(m_cursorPosition + 1);
    int pos = m_cursorPosition;
    // An intermediate result is enough here, because a half-typed value such as a lone minus sign
    // must be allowed to grow.
    if (m_validator->validate(cut, pos) != QValidator::Invalid) {
        text = uncut;
        return true;
    }
    m_validator->fixup(cut);
    pos = m_cursorPosition;
    // After fixup() the rule is stricter: only a fully acceptable result counts, and it replaces
    // the whole text.
    if (m_validator->validate(cut, pos) == QValidator::Acceptable) {
        text = cut;
        return true;
    }
    return false;
}

// Gives the horizontal shift that paint() and cursorAt() both apply, so a click lands on the
// character drawn there. With 100 pixels available and text 40 wide, right alignment gives 59,
// centred 30 and left 1. Text that does not fit gets 1, and scrolling takes over.
int LineEditItem::alignmentOffset() const
{
    const qreal w = QFontMetricsF(font()).horizontalAdvance(text());
    const qreal a = boundingRect().width() - 4;
    if (a > w) {
        if (m_alignment & Qt::AlignRight)
            return int(a - w - 1);
        if (m_alignment & Qt::AlignHCenter)
            return int((a - w) / 2);
    }
    return 1;
}

// The base accepts no value. Since returnPressed() is emitted only on true, a subclass has to
// override this for the signal to appear.
bool LineEditItem::commitText(const QString &)
{
    return false;
}

QString LineEditItem::displayText() const
{
    return QString();
}

// Claims the arrow keys in both directions while text is being edited.
bool LineEditItem::handlesArrowKey(bool) const
{
    return m_editing;
}

// selectAll() comes last because it measures the text that was just set.
void LineEditItem::restoreDisplayText()
{
    setText(displayText());
    updateTextLayout();
    selectAll();
}

// The store is updated in either case. During editing the visible text is left alone so that an
// incoming value does not overwrite what is being typed.
void LineEditItem::showDisplayString(const QString &shown, QString &store)
{
    store = shown;
    if (!m_editing) {
        setText(store);
        updateTextLayout();
        selectAll();
    }
}

// On these device types keyPressEvent() passes keys on without editing; handleKeyCommand() does
// not consult this.
bool LineEditItem::isDeviceWithoutEditing() const
{
    const int t = getHMIDeviceType();
    return t == 13 || t == 14 || t == 20;
}

// Carries out one edit on a local copy of the text. The cases may leave the cursor one step out of
// range, since the shared steps after the switch clamp it before the text is stored and laid out.
void LineEditItem::applyEdit(Edit edit, bool shift, const QString &t)
{
    QString s = text();
    const bool selected = m_selectionStart >= 0 && m_selectionLength > 0;
    switch (edit) {
    case Backspace:
    case Delete:
        // A selection is removed as a whole and the cursor goes to where it began; otherwise a
        // single character goes, before the cursor for Backspace and after it for Delete.
        if (selected) {
            s.remove(m_selectionStart, m_selectionLength);
            m_cursorPosition = m_selectionStart;
            clearSelection();
        } else if (edit == Backspace && m_cursorPosition > 0) {
            s.remove(m_cursorPosition - 1, 1);
            --m_cursorPosition;
        } else if (edit == Delete && m_cursorPosition >= 0) {
            s.remove(m_cursorPosition, 1);
        }
        m_editing = true;
        break;
    case Commit:
        clearSelection();
        break;
    case Clear:
        s.clear();
        m_cursorPosition = 0;
        clearSelection();
        m_editing = true;
        break;
    case Home: {
        const int old = m_cursorPosition;
        m_cursorPosition = 0;
        // With the cursor at 4, Shift and Home select the range 0 to 4.
        if (shift)
            setSelection(0, old);
        break;
    }
    case End: {
        const int old = m_cursorPosition;
        m_cursorPosition = s.length();
        // In "hello" with the cursor at 2, Shift and End select the three characters from 2.
        if (shift)
            setSelection(old, m_cursorPosition - old);
        break;
    }
    case Left:
        --m_cursorPosition;
        m_editing = true;
        if (!shift) {
            clearSelection();
        } else if (m_cursorPosition != -1) {
            // The cursor has already moved, so the branches compare its old place with the
            // selection start. From cursor 3, the first step selects (2, 1) and the next, starting
            // at the left edge, grows it to (1, 2). If the cursor was at the right edge instead,
            // the selection shrinks.
            if (m_selectionStart < 0 || m_selectionLength <= 0)
                setSelection(m_cursorPosition, 1);
            else if (m_cursorPosition + 1 == m_selectionStart)
                setSelection(m_cursorPosition, m_selectionLength + 1);
            else
                setSelection(m_selectionStart, m_selectionLength - 1);
        }
        break;
    case Right:
        ++m_cursorPosition;
        m_editing = true;
        if (!shift) {
            clearSelection();
        } else if (m_cursorPosition != s.length() + 1) {
            // Mirror image of Left: from cursor 2 the first step selects (2, 1) and the second (2,
            // 2). When the cursor was at the left edge, the start moves right and the length
            // shrinks.
            if (m_selectionStart < 0 || m_selectionLength <= 0)
                setSelection(m_cursorPosition - 1, 1);
            else if (m_cursorPosition - 1 == m_selectionStart)
                setSelection(m_cursorPosition, m_selectionLength - 1);
            else
                setSelection(m_selectionStart, m_selectionLength + 1);
        }
        break;
    case Insert: {
        QString copy = s;
        bool changed = false;
        int insertedAt = m_cursorPosition;
        if (!selected) {
            // The length before the insertion is compared, so with the default limit of 10 a tenth
            // typed character is taken and an eleventh is dropped. Replacing a selection does not
            // go through this test.
            if (s.length() < m_maxLength) {
                copy.insert(qBound(0, m_cursorPosition, copy.length()), t);
                changed = true;
            }
        } else if (m_selectionStart + m_selectionLength <= s.length() && !t.isEmpty()) {
            copy.replace(m_selectionStart, m_selectionLength, t);
            insertedAt = m_selectionStart;
            changed = true;
        }
        // Validation must come before the cursor moves, because validateText() uses the old cursor
        // position to find the inserted character.
        if (changed && validateText(copy)) {
            s = copy;
            m_cursorPosition = insertedAt + t.length();
            // A key without printable text, such as Shift alone, also arrives here as an
            // insertion; it must not start editing or report a change.
            if (startsPrintable(t)) {
                m_editing = true;
                emit textEdited();
            }
        }
        // An empty insertion leaves "changed" false, so pressing Shift alone keeps the selection.
        if (selected && changed)
            clearSelection();
        break;
    }
    }
    if (edit == Backspace || edit == Delete)
        emit textEdited();
    // Left at position 0 arrives here as -1 and becomes 0; Right at the end of a five-character
    // text arrives as 6 and becomes 5.
    m_cursorPosition = qBound(0, m_cursorPosition, s.length());
    m_cursorVisible = true;
    setText(s);
    updateTextLayout();
    // Committing waits until the text is stored, because slot_returnPressed() reads it back
    // through text().
    if (edit == Commit)
        slot_returnPressed();
}

void LineEditItem::keyPressEvent(QKeyEvent *event)
{
    if (isDeviceWithoutEditing()) {
        QGraphicsItem::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const QString t = event->text();
    // Editing keys are listed by code because their text is empty or a control character, which
    // the printable test would miss. Cursor keys and Escape stay usable without the operator
    // right.
    const bool guarded = key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter
                         || key == Qt::Key_Insert || key == Qt::Key_Delete || startsPrintable(t);
    // An id of -1 means that no right is required.
    if (guarded && m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr)) {
        event->ignore();
        return;
    }
    if (key == Qt::Key_Escape) {
        // Editing ends first, then the typed text gives way to the displayed value.
        m_editing = false;
        restoreDisplayText();
        QGraphicsItem::keyPressEvent(event);
        return;
    }
    // The modifiers must equal Shift exactly, so Ctrl with Shift does not extend the selection.
    const bool shift = event->modifiers() == Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Backspace: applyEdit(Backspace, shift, QString()); break;
    case Qt::Key_Delete: applyEdit(Delete, shift, QString()); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: applyEdit(Commit, shift, QString()); break;
    case Qt::Key_Home: applyEdit(Home, shift, QString()); break;
    case Qt::Key_End: applyEdit(End, shift, QString()); break;
    case Qt::Key_Left: applyEdit(Left, shift, QString()); break;
    case Qt::Key_Right: applyEdit(Right, shift, QString()); break;
    default: applyEdit(Insert, shift, t); break;
    }
    QGraphicsItem::keyPressEvent(event);
}

// Returns false only when the operator right is missing, before anything has changed. A command
// that matches none of the words below is inserted as text, so "7" types a 7.
bool LineEditItem::handleKeyCommand(const QString &command)
{
    static const QStringList guardedWords{QStringLiteral("backspace"), QStringLiteral("delete"),
                                          QStringLiteral("clear"), QStringLiteral("confirm")};
    if ((guardedWords.contains(command) || startsPrintable(command)) && m_authorizationId != -1
        && !hasAuthorization(m_authorizationId, nullptr))
        return false;
    if (command == QLatin1String("escape")) {
        m_editing = false;
        restoreDisplayText();
    } else if (command == QLatin1String("backspace")) {
        applyEdit(Backspace, false, QString());
    } else if (command == QLatin1String("delete")) {
        applyEdit(Delete, false, QString());
    } else if (command == QLatin1String("clear")) {
        applyEdit(Clear, false, QString());
    } else if (command == QLatin1String("left")) {
        applyEdit(Left, false, QString());
    } else if (command == QLatin1String("right")) {
        applyEdit(Right, false, QString());
    } else if (command == QLatin1String("shiftLeft")) {
        applyEdit(Left, true, QString());
    } else if (command == QLatin1String("shiftRight")) {
        applyEdit(Right, true, QString());
    } else if (command == QLatin1String("home")) {
        applyEdit(Home, false, QString());
    } else if (command == QLatin1String("shfitHome")) {
        applyEdit(Home, true, QString());
    } else if (command == QLatin1String("end")) {
        applyEdit(End, false, QString());
    } else if (command == QLatin1String("shiftEnd")) {
        applyEdit(End, true, QString());
    } else if (command == QLatin1String("confirm")) {
        applyEdit(Commit, false, QString());
    } else {
        applyEdit(Insert, false, command);
    }
    return true;
}

// Acts as a toggle: during editing it ends the edit and commits, otherwise it starts editing with
// nothing selected.
void LineEditItem::slot_returnPressed()
{
    if (m_editing) {
        // Cleared before commitText(), so that an override calling showDisplayString() can change
        // the visible text.
        m_editing = false;
        selectAll();
        if (commitText(text()))
            emit returnPressed();
    } else {
        setSelection(-1, 0);
        m_editing = true;
    }
}

// Shows the text still being composed inside the layout only, and puts the committed string into
// the real text under the same length and validation rules as a typed insertion.
void LineEditItem::inputMethodEvent(QInputMethodEvent *event)
{
    m_textLayout.setPreeditArea(m_cursorPosition, event->preeditString());
    QVector<QTextLayout::FormatRange> extra;
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = a.start;
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
            if (f.isValid()) {
                QTextLayout::FormatRange r;
                // Attribute positions count from the start of the composed text: with the cursor
                // at 3, an attribute at 1 formats from layout position 4.
                r.start = m_cursorPosition + a.start;
                r.length = a.length;
                r.format = f;
                extra.append(r);
            }
        }
    }
    m_textLayout.setFormats(extra);
    const QString commit = event->commitString();
    QString s = text();
    const bool selected = m_selectionStart >= 0 && m_selectionLength > 0;
    QString copy = s;
    bool changed = false;
    int insertedAt = m_cursorPosition;
    if (!selected) {
        if (s.length() < m_maxLength) {
            copy.insert(qBound(0, m_cursorPosition, copy.length()), commit);
            changed = true;
        }
    } else if (m_selectionStart + m_selectionLength <= s.length() && !commit.isEmpty()) {
        copy.replace(m_selectionStart, m_selectionLength, commit);
        insertedAt = m_selectionStart;
        changed = true;
    }
    if (changed && validateText(copy)) {
        s = copy;
        m_cursorPosition = insertedAt + commit.length();
        if (selected)
            clearSelection();
        if (startsPrintable(commit)) {
            m_editing = true;
            emit textEdited();
        }
    }
    setText(s);
    // Needed even when nothing was committed, since the changed composition text has to be laid
    // out again.
    updateTextLayout();
}

// Reverses the origin used in paint(): it takes off the left edge, the alignment offset and the 2
// pixel inset, then adds the scroll. With left edge 0, offset 1 and no scroll, a click at 23 looks
// up layout position 20. The scroll is the one left by the last paint.
int LineEditItem::cursorAt(qreal px) const
{
    const qreal x = qRound(px - (alignmentOffset() + qRound(boundingRect().left())));
    const QTextLine line = m_textLayout.lineAt(0);
    if (!line.isValid())
        return 0;
    return line.xToCursor(x - 2 + m_horizontalScroll, QTextLine::CursorBetweenCharacters);
}

void LineEditItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    if (m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr)) {
        event->ignore();
        return;
    }
    if (!text().isEmpty()) {
        m_cursorPosition = cursorAt(event->pos().x());
        m_cursorVisible = true;
        m_selectionFormats.clear();
        // The empty selection marks the anchor from which a drag in mouseMoveEvent() extends.
        m_selectionStart = m_cursorPosition;
        m_selectionLength = 0;
    }
    update();
}

void LineEditItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
}

void LineEditItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int c = cursorAt(event->pos().x());
    if (c > m_selectionStart)
        setSelection(m_selectionStart, c - m_selectionStart);
    else if (c < m_selectionStart)
        setSelection(c, m_selectionLength + m_selectionStart - c);
}

void LineEditItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem::mouseDoubleClickEvent(event);
    // Must follow the base call, whose default handling runs mousePressEvent() and so collapses
    // the selection.
    setSelection(0, text().length());
}

void LineEditItem::focusInEvent(QFocusEvent *event)
{
    // The base handling runs once, at the end: one focus-in, one activate().
    m_focusInDone = false;
    m_blinkTimer.start();
    if (!text().isEmpty())
        selectAll();
    updateTextLayout();
    emit focusIn();
    m_focusInDone = true;
    AbstractItem::focusInEvent(event);
}

// Drops uncommitted input by returning to displayText(). The base handler runs only while
// m_focusInDone is false, as it is during focus-in and after openKeypad() has shown a keypad.
void LineEditItem::focusOutEvent(QFocusEvent *event)
{
    if (!m_focusInDone)
        AbstractItem::focusOutEvent(event);
    m_blinkTimer.stop();
    m_selectionFormats.clear();
    m_selectionStart = 0;
    m_selectionLength = 0;
    m_cursorPosition = 0;
    m_editing = false;
    if (text() != displayText())
        setText(displayText());
    updateTextLayout();
    update();
    emit focusOut();
}

void LineEditItem::blinkCursor()
{
    m_cursorVisible = !m_cursorVisible;
    update();
}

// Returns true even if no keypad appears, either because the keyboard is to be used or because
// none is available; textEdited() has been emitted by then.
bool LineEditItem::openKeypad(KeypadSeam::Keypad keypad, bool honourUseKeyboard, bool useKeyboard,
                              const std::function<void(KeypadSeam *)> &settings)
{
    if (m_authorizationId != -1 && !hasAuthorization(m_authorizationId, nullptr))
        return false;
    emit textEdited();
    if (honourUseKeyboard && useKeyboard)
        return true;
    KeypadSeam *seam = KeypadSeam::current();
    QObject *pad = seam ? seam->instance(keypad) : nullptr;
    if (!pad)
        return true;
    // The field is attached first, then the caller's settings are applied, and the keypad is shown
    // only when it is fully set up.
    seam->attachInputField(keypad, this);
    settings(seam);
    if (m_echoMode == Password)
        seam->setPasswordMode(keypad, true);
    if (auto *dialog = qobject_cast<My_Dialog *>(pad))
        connect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &LineEditItem::keypadCode, Qt::UniqueConnection);
    seam->showKeypad(keypad);
    m_focusInDone = false;
    return true;
}

void LineEditItem::keypadCode(QDialog::DialogCode code)
{
    // Disconnecting ends this field's interest in the dialog, so a later use for another field
    // does not commit here.
    if (auto *dialog = qobject_cast<My_Dialog *>(sender()))
        disconnect(dialog, &My_Dialog::sendDiaLogCodeForIos, this, &LineEditItem::keypadCode);
    dealKeyPadDiaCode(code);
}

void LineEditItem::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    if (dc == QDialog::Accepted) {
        // Forces the committing branch of slot_returnPressed(), which would otherwise start
        // editing.
        m_editing = true;
        slot_returnPressed();
    }
}

// Without focus the text is drawn plainly by the painter; with focus the layout draws it with
// scroll, selection and cursor. Both use the layout's text, so a mask set by updateTextLayout()
// appears in either case.
void LineEditItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    const QRectF g = m_geometry;
    const QRectF b = boundingRect();
    if (!m_hasFrame) {
        if (!m_isTransparent) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(brush());
            painter->drawRect(g);
        }
    } else if (!m_style3D) {
        painter->setPen(m_borderColor);
        painter->setBrush(brush());
        painter->drawRect(g);
    } else {
        QStyleOptionFrame opt;
        if (widget)
            opt.initFrom(widget);
        opt.lineWidth = lineEditStyle()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        opt.state = option->state | QStyle::State_Sunken | QStyle::State_ReadOnly;
        opt.rect = b.toRect();
        opt.palette = option->palette;
        opt.palette.setBrush(QPalette::WindowText, QBrush(pen().color()));
        opt.palette.setBrush(QPalette::Base, QBrush(brush().color(), Qt::SolidPattern));
        lineEditStyle()->drawPrimitive(QStyle::PE_PanelLineEdit, &opt, painter, widget);
    }
    painter->setPen(pen());
    painter->setFont(font());
    if (!hasFocus()) {
        painter->drawText(QRectF(g.x() + 3, g.y() + 3, g.width() - 6, g.height() - 7), int(m_alignment),
                          m_textLayout.text());
        return;
    }
    const QTextLine line = m_textLayout.lineAt(0);
    if (!line.isValid())
        return;
    const qreal t = qRound(line.naturalTextWidth());
    const QRectF r(b.x() + 2, b.y(), b.width() - 4, b.height());
    painter->setClipRect(r.adjusted(0, 0, 1, 1));
    const qreal x = line.cursorToX(m_cursorPosition);
    // Scrolls just enough to keep the cursor in view. With width 100, text 200 and the cursor at
    // 150, scroll 0 becomes 51. Moving the cursor to 20 then sets it to 20. If the text has shrunk
    // and leaves a gap at the right, the last branch pulls it back: scroll 120 becomes 101.
    if (r.width() >= t + 9)
        m_horizontalScroll = 0;
    else if (r.width() <= x - m_horizontalScroll)
        m_horizontalScroll = x - r.width() + 1;
    else if (x - m_horizontalScroll < 0)
        m_horizontalScroll = x;
    else if (r.width() > t + 5 - m_horizontalScroll)
        m_horizontalScroll = qMax<qreal>(0, t + 5 - r.width() - 4);
    // For a height of 30 and a line of 16, centring gives 7 and bottom alignment 14.
    int dy;
    if (m_alignment & Qt::AlignTop)
        dy = 3;
    else if (m_alignment & Qt::AlignBottom)
        dy = int(b.height() - line.height());
    else
        dy = int((b.height() - line.height()) / 2);
    const QPointF origin(r.x() - m_horizontalScroll + alignmentOffset(), r.y() + dy);
    m_textLayout.draw(painter, origin, m_selectionFormats, r);
    if (m_cursorVisible)
        m_textLayout.drawCursor(painter, origin, m_cursorPosition + m_preeditCursor);
}
