#include "switchButton.h"

#include "RowKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

switchButton::switchButton(const QString& caption, const QString& trueText, const QString& falseText,
                           QWidget* parent)
    : QFrame(parent), m_trueText(trueText), m_falseText(falseText)
{
    auto* label = new QLabel(caption, this);
    RowKit::styleCaption(label);
    auto* button = new QPushButton(trueText, this);
    button->setFixedHeight(RowKit::rowHeight());
    button->setFocusPolicy(Qt::NoFocus);
    RowKit::styleInput(button);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(RowKit::sideMargin(), 0, RowKit::sideMargin(), 0);
    layout->addWidget(label);
    layout->addWidget(button);
    setStyleSheet(QStringLiteral("border:none;"));
    setFixedHeight(RowKit::rowHeight());
    connect(button, &QPushButton::clicked, this, &switchButton::on_button_click);
}

switchButton::~switchButton() = default;

QLabel* switchButton::caption() const
{
    return qobject_cast<QLabel*>(layout()->itemAt(0)->widget());
}

QPushButton* switchButton::button() const
{
    return qobject_cast<QPushButton*>(layout()->itemAt(1)->widget());
}

void switchButton::setState(bool state)
{
    button()->setText(state ? m_trueText : m_falseText);
}

void switchButton::setEditable(bool editable)
{
    button()->setEnabled(editable);
    caption()->setEnabled(editable);
    if (editable) {
        RowKit::styleInput(button());
        RowKit::styleCaption(caption());
    } else {
        RowKit::styleDisabled(button(), true);
        RowKit::styleDisabled(caption(), false);
    }
}

void switchButton::on_button_click()
{
    emit clicked();
}
