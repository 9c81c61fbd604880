#include "myBoxButton.h"

#include "RowKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

myBoxButton::myBoxButton(const QString& caption, const QStringList& items, QWidget* parent) : QFrame(parent)
{
    m_caption = new QLabel(caption, this);
    RowKit::styleCaption(m_caption);
    m_combo = new QComboBox(this);
    m_combo->setFixedHeight(RowKit::rowHeight());
    m_combo->setFocusPolicy(Qt::NoFocus);
    m_combo->addItems(items);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(RowKit::sideMargin(), 0, RowKit::sideMargin(), 0);
    m_layout->addWidget(m_caption);
    m_layout->addWidget(m_combo);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &myBoxButton::activated);
}

myBoxButton::~myBoxButton() = default;

void myBoxButton::selectComboText(QComboBox* combo, const QString& text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
}
