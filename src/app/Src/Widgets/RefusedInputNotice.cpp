#include "RefusedInputNotice.h"

#include "ReportingValidator.h"
#include "ScreenPara.h"

#include <QAbstractButton>
#include <QLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <QVector>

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
    connect(m_timer, &QTimer::timeout, this, &RefusedInputNotice::putAway);
    if (field) {
        field->setProperty(kProperty, QVariant::fromValue(static_cast<QObject*>(this)));
        field->installEventFilter(this);
        reportRefusals();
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
        // The field may have been given another validator since.
        existing->reportRefusals();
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

void RefusedInputNotice::reportRefusals()
{
    auto* edit = qobject_cast<QLineEdit*>(m_field.data());
    if (!edit || !edit->validator() || qobject_cast<const ReportingValidator*>(edit->validator()))
        return;
    auto* reporting = new ReportingValidator(edit->validator(), edit);
    connect(reporting, &ReportingValidator::refused, this, &RefusedInputNotice::refused);
    edit->setValidator(reporting);
}

void RefusedInputNotice::refused(const QString& text)
{
    auto* reporting = qobject_cast<const ReportingValidator*>(sender());
    if (!reporting || !reporting->inner())
        return;
    // Name the characters the field does not take on their own; where each
    // one fits, the text is only too long, which is no refused character.
    QString refused;
    for (const QChar c : text) {
        QString one(c);
        int pos = 1;
        if (!refused.contains(c) && reporting->inner()->validate(one, pos) == QValidator::Invalid)
            refused += c;
    }
    if (refused.isEmpty())
        return;
    // The field is asked about a text set by the program too, and keeps it
    // then; only a text it went back from was refused. It has gone back once
    // the change that asked is over.
    QPointer<QWidget> field = m_field;
    QMetaObject::invokeMethod(
        this,
        [this, field, text, refused] {
            auto* edit = qobject_cast<QLineEdit*>(field.data());
            if (edit && edit->isVisible() && edit->text() != text)
                announce(refused);
        },
        Qt::QueuedConnection);
}

bool RefusedInputNotice::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: a line being destroyed still passes its last events
    // through here, and is no longer a QLabel to compare with.
    if (event->type() == QEvent::MouseButtonPress && watched == m_label) {
        putAway();
        return true;
    }
    if (watched == m_field && (event->type() == QEvent::Hide || event->type() == QEvent::FocusOut))
        putAway();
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
    if (!m_label) {
        m_label = new QLabel(m_field->window());
        m_label->setObjectName(QStringLiteral("refusedInputNotice"));
        m_label->setWordWrap(true);
        m_label->setTextFormat(Qt::PlainText);
        m_label->hide();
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
    // The column makes room now, not on a later turn of the event loop.
    if (m_room)
        m_room->activate();
    m_timer->start(showMs);
}

void RefusedInputNotice::putAway()
{
    m_timer->stop();
    if (!m_label)
        return;
    m_label->hide();
    if (m_room) {
        m_room->removeWidget(m_label);
        m_room = nullptr;
    }
}

void RefusedInputNotice::place()
{
    if (m_room || placeInLayout())
        return;
    placeOver(m_field->window());
}

namespace {
// The row of the field in a layout: an editable box's line is the box.
QWidget* rowOf(QWidget* field)
{
    auto* combo = qobject_cast<QComboBox*>(field->parentWidget());
    return combo && combo->lineEdit() == field ? combo : field;
}

// Finds the column (a vertical box) nearest to `row` that holds it, with
// the place of the item holding it there.
bool findColumn(QLayout* layout, QWidget* row, QBoxLayout** column, int* index)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        const bool here = item->widget() == row;
        if (!here && !(item->layout() && findColumn(item->layout(), row, column, index)))
            continue;
        auto* box = qobject_cast<QBoxLayout*>(layout);
        if (!*column && box && (box->direction() == QBoxLayout::TopToBottom)) {
            *column = box;
            *index = i;
        }
        return true;
    }
    return false;
}

// What a user reads or uses: the line must not lie over any of these.
bool isControl(const QWidget* w)
{
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QLabel*>(w))
        return true;
    for (const QObject* child : w->children()) {
        auto* cw = qobject_cast<const QWidget*>(child);
        if (cw && cw->isVisible() && !cw->isWindow())
            return false;
    }
    return true;
}
}

bool RefusedInputNotice::placeInLayout()
{
    // Below the field, in its column: what lies below moves down while the
    // line is shown, instead of being hidden under it.
    QWidget* row = rowOf(m_field);
    QWidget* holder = row->parentWidget();
    if (!holder || !holder->layout())
        return false;
    QBoxLayout* column = nullptr;
    int index = -1;
    if (!findColumn(holder->layout(), row, &column, &index) || !column)
        return false;
    m_label->setParent(holder);
    m_label->setMinimumWidth(0);
    m_label->setMaximumWidth(QWIDGETSIZE_MAX);
    column->insertWidget(index + 1, m_label);
    m_room = column;
    return true;
}

void RefusedInputNotice::placeOver(QWidget* window)
{
    if (m_label->parentWidget() != window)
        m_label->setParent(window);
    const int width = qMin(qMax(m_field->width(), window->width() / 2), window->width());
    m_label->setFixedWidth(width);
    m_label->adjustSize();
    const int h = m_label->height();
    const QPoint fieldTop = m_field->mapTo(window, QPoint(0, 0));
    const int x = qBound(0, fieldTop.x(), qMax(0, window->width() - width));
    const int below = fieldTop.y() + m_field->height() + 2;
    QVector<QRect> taken;
    const auto widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w == m_label || w->isWindow() || !w->isVisible() || !isControl(w))
            continue;
        taken << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    auto free = [&](int y) {
        const QRect r(x, y, width, h);
        for (const QRect& t : taken) {
            if (t.intersects(r))
                return false;
        }
        return y >= 0 && y + h <= window->height();
    };
    // The nearest place to the field, below it first, where the line
    // covers nothing; right below it where there is none.
    int y = below;
    for (int step = 0; step <= window->height(); step += 2) {
        if (free(below + step)) {
            y = below + step;
            break;
        }
        const int above = fieldTop.y() - h - 2 - step;
        if (free(above)) {
            y = above;
            break;
        }
    }
    if (y + h > window->height())
        y = qMax(0, fieldTop.y() - h - 2);
    m_label->move(x, y);
}
