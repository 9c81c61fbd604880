#include "RefusedInputNotice.h"

#include "ScreenPara.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

int RefusedInputNotice::showMs = 5000;

namespace {
const char* const kProperty = "orvoRefusedInputNotice";

// How a refused character is named: visible characters in quotes, the
// invisible ones by name.
QString nameOf(QChar c)
{
    if (c == QLatin1Char(' '))
        return RefusedInputNotice::tr("A space");
    if (c == QLatin1Char('\t'))
        return RefusedInputNotice::tr("A tab");
    if (!c.isPrint())
        return RefusedInputNotice::tr("This character");
    return QStringLiteral("\"%1\"").arg(c);
}
}

RefusedInputNotice::RefusedInputNotice(QWidget* field, const QString& allowed)
    : QObject(field), m_field(field), m_allowed(allowed)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_label)
            m_label->hide();
    });
    if (field) {
        field->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        field->installEventFilter(this);
        // An editable combo box hands its keys straight to its line edit,
        // past the line edit's filters: watch the box as well.
        auto* combo = qobject_cast<QComboBox*>(field->parentWidget());
        if (combo && combo->lineEdit() == field) {
            m_keySource = combo;
            combo->installEventFilter(this);
        }
    }
}

RefusedInputNotice::~RefusedInputNotice()
{
    // The line lives in the field's window, which may outlast the field.
    if (m_label) {
        m_label->removeEventFilter(this);
        delete m_label.data();
    }
}

RefusedInputNotice* RefusedInputNotice::watch(QLineEdit* edit, const QString& allowed)
{
    if (!edit)
        return nullptr;
    if (RefusedInputNotice* existing = of(edit)) {
        existing->setAllowed(allowed);
        return existing;
    }
    return new RefusedInputNotice(edit, allowed);
}

RefusedInputNotice* RefusedInputNotice::of(const QWidget* field)
{
    if (!field)
        return nullptr;
    return qobject_cast<RefusedInputNotice*>(field->property(kProperty).value<QObject*>());
}

QString RefusedInputNotice::text() const
{
    return m_label ? m_label->text() : QString();
}

bool RefusedInputNotice::isShown() const
{
    return m_label && m_label->isVisible();
}

bool RefusedInputNotice::refuses(const QString& inserted) const
{
    auto* edit = qobject_cast<QLineEdit*>(m_field.data());
    if (!edit || inserted.isEmpty() || edit->isReadOnly() || !edit->validator())
        return false;
    QString candidate = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        candidate.remove(at, edit->selectedText().size());
    }
    candidate.insert(at, inserted);
    // Text beyond the length limit is cut, not refused.
    candidate.truncate(edit->maxLength());
    int pos = at + inserted.size();
    return edit->validator()->validate(candidate, pos) == QValidator::Invalid;
}

bool RefusedInputNotice::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a line being destroyed still passes its last events
    // through here, and is no longer a QLabel to compare with.
    if (event->type() == QEvent::MouseButtonPress && watched == m_label) {
        m_label->hide();
        return true;
    }
    if (watched != m_field && (!m_keySource || watched != m_keySource))
        return QObject::eventFilter(watched, event);
    QString inserted;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            inserted = QApplication::clipboard()->text();
        } else if (!(key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            const QString typed = key->text();
            if (!typed.isEmpty() && typed.at(0).isPrint())
                inserted = typed;
        }
        break;
    }
    case QEvent::InputMethod:
        inserted = static_cast<QInputMethodEvent*>(event)->commitString();
        break;
    case QEvent::Hide:
    case QEvent::FocusOut:
        if (m_label)
            m_label->hide();
        break;
    default:
        break;
    }
    if (!inserted.isEmpty() && refuses(inserted)) {
        // Name the characters the field does not take on their own.
        QString refused;
        auto* edit = static_cast<QLineEdit*>(m_field.data());
        for (const QChar c : inserted) {
            QString one(c);
            int pos = 1;
            if (edit->validator()->validate(one, pos) == QValidator::Invalid && !refused.contains(c))
                refused += c;
        }
        // Every character fits on its own: the text is only too long.
        if (!refused.isEmpty())
            announce(refused);
    }
    return QObject::eventFilter(watched, event);
}

void RefusedInputNotice::announce(const QString& refused)
{
    if (!m_field)
        return;
    auto* edit = qobject_cast<QLineEdit*>(m_field.data());
    const bool secret = edit && edit->echoMode() != QLineEdit::Normal;
    QString what;
    if (secret || refused.isEmpty()) {
        what = tr("This character");
    } else {
        QStringList names;
        for (const QChar c : refused)
            names << nameOf(c);
        what = names.join(QStringLiteral(", "));
    }
    const QString message = m_allowed.isEmpty()
        ? tr("%1 cannot be used here.").arg(what)
        : tr("%1 cannot be used here. Allowed: %2.").arg(what, m_allowed);
    QWidget* window = m_field->window();
    if (!m_label || m_label->parentWidget() != window) {
        delete m_label.data();
        m_label = new QLabel(window);
        m_label->setObjectName(QStringLiteral("refusedInputNotice"));
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        // A click on the line puts it away.
        m_label->installEventFilter(this);
        const int px = 12 * ScreenPara::instance()->screenHeight() / 568;
        m_label->setStyleSheet(QStringLiteral("background-color:#fff4e5; color:#c0392b; border:1px solid #f0b37e;"
                                              " border-radius:3px; padding:2px 4px; font: %1px \"Microsoft YaHei\";")
                                   .arg(qMax(1, px)));
    }
    m_label->setText(message);
    place();
    m_label->show();
    m_label->raise();
    m_timer->start(showMs);
}

void RefusedInputNotice::place()
{
    QWidget* window = m_label->parentWidget();
    const int width = qMin(qMax(m_field->width(), window->width() / 2), window->width());
    m_label->setFixedWidth(width);
    m_label->adjustSize();
    const QPoint fieldTop = m_field->mapTo(window, QPoint(0, 0));
    int x = qBound(0, fieldTop.x(), qMax(0, window->width() - width));
    int y = fieldTop.y() + m_field->height() + 2;
    // Above the field where there is no room below it.
    if (y + m_label->height() > window->height())
        y = qMax(0, fieldTop.y() - m_label->height() - 2);
    m_label->move(x, y);
}
