#include "KeypadFrame.h"

#include "KeypadSingletons.h"
#include "My_LineEdit.h"
#include "RuntimeGlobals.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariant>

namespace {
const char KeyIdProperty[] = "keypadKey";

QString simsunFamily()
{
    return QFontInfo(QFont(QStringLiteral("simsun"))).family();
}
} // namespace

KeypadFrame::KeypadFrame(QWidget *parent, const QList<KeySpec> &keys)
    : My_Dialog(parent), m_hint(new QLabel(contentWidget())), m_input(new My_LineEdit(contentWidget()))
{
    QWidget *content = contentWidget();
    auto *column = new QVBoxLayout(content);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    const QString family = simsunFamily();
    content->setFont(QFont(family, 28));
    m_hint->setFont(QFont(family, 20));

    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    for (const KeySpec &k : keys) {
        auto *b = new QToolButton(content);
        const QString id = QString::fromUtf8(k.text);
        b->setProperty(KeyIdProperty, id);
        const bool arrow = id == QStringLiteral("←") || id == QStringLiteral("→");
        b->setText(arrow ? QCoreApplication::translate("", k.text) : id);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(b, k.row, k.column, k.rowSpan, k.columnSpan);
        m_keys << b;
    }

    if (getHMIDeviceType() == 13) {
        const QColor dark(15, 15, 70);
        QPalette p = palette();
        p.setColor(QPalette::Window, dark);
        setPalette(p);
        // The keys lie on the content widget, which the scene (not the
        // view) paints: it takes the window colour too.
        QPalette cp = content->palette();
        cp.setColor(QPalette::Window, dark);
        content->setPalette(cp);
        QPalette hp = m_hint->palette();
        hp.setColor(QPalette::WindowText, QColor(0, 255, 0));
        m_hint->setPalette(hp);
        QPalette ip = m_input->palette();
        ip.setColor(QPalette::Base, dark);
        ip.setColor(QPalette::Text, QColor(255, 255, 0));
        ip.setColor(QPalette::Highlight, QColor(255, 255, 0));
        ip.setColor(QPalette::HighlightedText, dark);
        m_input->setPalette(ip);
        for (QToolButton *b : m_keys) {
            QPalette kp = b->palette();
            kp.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 255, 0));
            kp.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 255, 0));
            kp.setColor(QPalette::Button, dark);
            b->setPalette(kp);
        }
    }

    m_input->setContextMenuPolicy(Qt::NoContextMenu);
    m_input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(m_hint);
    column->addWidget(m_input);
    column->addLayout(grid);
    for (QToolButton *b : m_keys)
        connect(b, &QToolButton::clicked, this, &KeypadFrame::slot_toolButton_clicked);
    m_hint->hide();
    setKeyboardWidget(m_input);
    resize(320, 240);
    applyKeypadStyle(content);
}

QToolButton *KeypadFrame::key(const QString &text) const
{
    for (QToolButton *b : m_keys) {
        if (b->property(KeyIdProperty).toString() == text)
            return b;
    }
    return nullptr;
}

void KeypadFrame::attachInputField(QObject *field)
{
    if (!field)
        return;
    m_field = field;
    const bool blocked = field->blockSignals(true);
    m_input->setEchoMode(QLineEdit::Normal);
    m_input->setMaxLength(32767);
    for (QToolButton *b : contentWidget()->findChildren<QToolButton *>())
        b->setEnabled(true);
    field->blockSignals(blocked);
}

void KeypadFrame::setValidator(const QValidator *validator)
{
    m_input->setValidator(validator);
}

void KeypadFrame::setMaxLength(int length)
{
    m_input->setMaxLength(length);
}

void KeypadFrame::setHintText(const QString &text)
{
    m_hint->setText(text);
    m_hint->setVisible(!text.isEmpty());
}

void KeypadFrame::setText(const QString &text)
{
    m_input->clear();
    m_input->setText(text);
    m_input->selectAll();
}

void KeypadFrame::setPasswordMode(bool on)
{
    m_input->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void KeypadFrame::setNumberBase(int) {}

void KeypadFrame::setDecimalPointEnabled(bool) {}

void KeypadFrame::slot_toolButton_clicked()
{
    if (auto *b = qobject_cast<QToolButton *>(sender()))
        pressKey(b->property(KeyIdProperty).toString());
}

void KeypadFrame::pressKey(const QString &key)
{
    if (key == QLatin1String("Enter")) {
        if (!m_field)
            return;
        m_field->setProperty("text", QVariant(m_input->text()));
        acceptInput();
    } else if (key == QStringLiteral("←")) {
        m_input->cursorBackward(false);
    } else if (key == QStringLiteral("→")) {
        m_input->cursorForward(false);
    } else if (key == QLatin1String("ESC")) {
        cancelInput();
    } else if (key == QLatin1String("BSP")) {
        m_input->backspace();
    } else if (!handleClassKey(key)) {
        m_input->insert(key);
    }
}

bool KeypadFrame::handleClassKey(const QString &)
{
    return false;
}

void KeypadFrame::toggleSign()
{
    QString t = m_input->text();
    int p = m_input->cursorPosition();
    const bool selected = m_input->hasSelectedText();
    if (t.startsWith(QLatin1Char('-'))) {
        t.remove(QLatin1Char('-'));
        --p;
    } else {
        t.prepend(QLatin1Char('-'));
        ++p;
    }
    m_input->setText(t);
    m_input->setCursorPosition(p);
    if (selected)
        m_input->selectAll();
}

void KeypadFrame::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        pressKey(QStringLiteral("Enter"));
        return;
    }
    if (getHMIDeviceType() == 13 && isKeypadDeviceKey(k)) {
        cancelInput();
        emit signal_kTypeKeyPressed(k);
        return;
    }
    My_Dialog::keyPressEvent(event);
}
