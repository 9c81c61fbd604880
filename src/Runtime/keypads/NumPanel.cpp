/*
 * Builds a hidden row of ten digit buttons and hands them out by index, where the index is the
 * digit shown.
 */
#include "NumPanel.h"

#include "RuntimeGlobals.h"

#include <QHBoxLayout>
#include <QToolButton>

NumPanel::NumPanel(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    auto *row = new QHBoxLayout(this);
    for (int i = 0; i < 10; ++i) {
        m_digits[i] = new QToolButton(this);
        m_digits[i]->setText(QString::number(i));
        m_digits[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        if (getHMIDeviceType() == 13) {
            QPalette p = m_digits[i]->palette();
            // Text colour is set per group, so disabled digits keep the palette's own; the button
            // colour, set without a group, covers all groups.
            p.setColor(QPalette::Active, QPalette::ButtonText, QColor(0, 255, 0));
            p.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(0, 255, 0));
            p.setColor(QPalette::Button, QColor(15, 15, 70));
            m_digits[i]->setPalette(p);
        }
        row->addWidget(m_digits[i]);
    }
    hide();
}

QToolButton *NumPanel::digitButton(int index) const
{
    return index >= 0 && index < 10 ? m_digits[index] : nullptr;
}
