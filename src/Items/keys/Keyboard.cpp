#include "Keyboard.h"

#include "AllKeyboard.h"
#include "NumSymKeyboard.h"
#include "NumberKeyboard.h"
#include "PushButton.h"

#include <QEvent>
#include <QGraphicsProxyWidget>
#include <QVBoxLayout>

Keyboard::Keyboard(QWidget *parent)
    : QWidget(parent)
{
    m_buttonPalette = palette();
    m_numberPage = new NumberKeyboard(this);
    m_numSymPage = new NumSymKeyboard(this);
    m_allPage = new AllKeyboard(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_numberPage);
    m_layout->addWidget(m_numSymPage);
    m_layout->addWidget(m_allPage);
    setKeyboardType(0);
}

void Keyboard::showEvent(QShowEvent *event)
{
    // On a screen a click on the keyboard must leave the focus on the field
    // it types into.
    if (QGraphicsProxyWidget *holder = graphicsProxyWidget())
        holder->setFocusPolicy(Qt::NoFocus);
    QWidget::showEvent(event);
}

void Keyboard::setButtonFont(const QFont &f)
{
    if (f != m_buttonFont) {
        m_hasDefaultFont = true;
        m_buttonFont = f;
    }
    for (PushButton *b : findChildren<PushButton *>())
        b->setFont(m_buttonFont);
}

void Keyboard::setButtonPalette(const QPalette &p)
{
    m_buttonPalette = p;
    for (PushButton *b : findChildren<PushButton *>())
        b->setPalette(m_buttonPalette);
}

void Keyboard::setKeyboardType(int type)
{
    m_keyboardType = type;
    if (type < 0 || type > 2)
        return;
    m_numberPage->setVisible(type == 0);
    m_numSymPage->setVisible(type == 1);
    m_allPage->setVisible(type == 2);
}

void Keyboard::enableHexKeys()
{
    m_numberPage->enableHexKeys();
}

void Keyboard::slot_stringPushButtonClicked()
{
    auto *b = qobject_cast<PushButton *>(sender());
    if (!b)
        return;
    const QString t = b->text();
    emit outputChanged(t == QLatin1String("&&") ? QStringLiteral("&") : t);
}

void Keyboard::slot_deletePushButtonClicked()
{
    emit outputChanged(QStringLiteral("delete"));
}

void Keyboard::slot_confirmPushButtonClicked()
{
    emit outputChanged(QStringLiteral("confirm"));
}

void Keyboard::slot_clearPushButtonClicked()
{
    emit outputChanged(QStringLiteral("clear"));
}

void Keyboard::slot_spacePushButtonClicked()
{
    emit outputChanged(QStringLiteral(" "));
}

void Keyboard::slot_hide()
{
    if (!isHidden())
        hide();
}

void Keyboard::slot_show()
{
    if (isHidden())
        show();
}

void Keyboard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (!m_numberPage->isHidden())
            m_numberPage->retranslate();
        else if (!m_numSymPage->isHidden())
            m_numSymPage->retranslate();
        else if (!m_allPage->isHidden())
            m_allPage->retranslate();
    }
    QWidget::changeEvent(event);
}
