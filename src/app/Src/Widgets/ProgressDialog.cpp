/*
 * Builds a page-sized translucent panel with a centred column of message, progress bar and button
 * row. startWithText() resets the bar, sets the message and shows the panel; setValue() then moves
 * the bar while the work goes on. The option given to the constructor fixes which buttons are
 * visible. A click hides the panel and then emits the matching signal, so ending the work itself
 * is up to whoever is connected.
 */
#include "ProgressDialog.h"

#include "CardStyle.h"
#include "ScreenPara.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(QWidget* parent, int option)
    : QWidget(parent), m_option(option)
{
    ScreenPara* sp = ScreenPara::instance();
    m_pageWidth = sp->screenWidth();
    m_pageHeight = sp->screenHeight();
    const int w = m_pageWidth, h = m_pageHeight;
    // Sizes scale from a height of 568 in whole numbers: on the 640 high page 15 * 640 / 568 gives
    // 16. The multiplication has to come first, since 640 / 568 alone is cut to 1.
    const int px16 = 15 * h / 568;
    setFixedSize(w, h);
    setAttribute(Qt::WA_TranslucentBackground);

    const int width = static_cast<int>(w * 0.8);
    const int rowHeight = static_cast<int>(h * 0.09);
    m_label = new QLabel(this);
    m_label->setFixedWidth(width);
    m_label->setMinimumHeight(rowHeight);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(CardStyle::dialogTitleStyle(px16));

    m_bar = new QProgressBar(this);
    m_bar->setFixedSize(width, rowHeight);
    m_bar->setTextVisible(false);
    m_bar->setStyleSheet(QStringLiteral(
        "QProgressBar{border:none; %1 font: bold %2px \"Microsoft YaHei\";}"
        "QProgressBar::chunk{background-color:#0090ff;}").arg(CardStyle::background(CardStyle::White)).arg(18 * h / 568));

    m_btnSubmit = new QPushButton(tr("Submit"), this);
    m_btnCancel = new QPushButton(tr("Cancel"), this);
    m_btnSubmit->setFixedHeight(rowHeight);
    m_btnCancel->setFixedHeight(rowHeight);
    connect(m_btnSubmit, &QPushButton::clicked, this, &ProgressDialog::on_btnSubmit_Clicked);
    connect(m_btnCancel, &QPushButton::clicked, this, &ProgressDialog::on_btnCancel_Clicked);
    const QString plain = CardStyle::button(px16, "", false);
    // Compared as a whole, not bit by bit: 0x10 shows Submit alone, 0x100 Cancel alone, 0x110 both
    // and 0x1 neither. Any other value, 0x11 for instance, leaves both visible in the plain style.
    switch (option) {
    case 0x10:
        m_btnSubmit->setStyleSheet(CardStyle::dialogButtonStyle(px16));
        m_btnCancel->hide();
        break;
    case 0x100:
        m_btnCancel->setStyleSheet(CardStyle::dialogButtonStyle(px16));
        m_btnSubmit->hide();
        break;
    case 0x110:
        m_btnSubmit->setStyleSheet(CardStyle::dialogLeftButtonStyle(px16));
        m_btnCancel->setStyleSheet(CardStyle::button(px16, "border-bottom-right-radius:5px;", true));
        break;
    case 0x1:
        m_btnSubmit->hide();
        m_btnCancel->hide();
        break;
    default:
        m_btnSubmit->setStyleSheet(plain);
        m_btnCancel->setStyleSheet(plain);
        break;
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_btnSubmit);
    buttons->addWidget(m_btnCancel);
    auto* buttonRow = new QWidget(this);
    buttonRow->setFixedWidth(width);
    // Installing the layout makes both buttons children of buttonRow instead of the panel.
    buttonRow->setLayout(buttons);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    column->addWidget(buttonRow, 0, Qt::AlignHCenter);
    column->addStretch();
}

// Can be called again for the next job; a range set earlier through setRange() stays in force.
void ProgressDialog::startWithText(const QString& text)
{
    m_bar->setValue(0);
    m_bar->repaint();
    m_label->setText(text);
    show();
}

void ProgressDialog::setText(const QString& text)
{
    m_label->setText(text);
}

// A percentage only while the bar has its default range of 0 to 100; after setRange() the value
// counts in that range.
void ProgressDialog::setValue(int percent)
{
    m_bar->setValue(percent);
    // Shown at once: the caller may be blocking the event loop.
    m_bar->repaint();
}

// Passing 0 for both bounds turns the bar into a busy indicator without a definite value.
void ProgressDialog::setRange(int minimum, int maximum)
{
    m_bar->setRange(minimum, maximum);
}

void ProgressDialog::on_btnSubmit_Clicked()
{
    // Hidden before the signal goes out, so a directly connected slot that calls startWithText()
    // again leaves the panel visible.
    hide();
    emit submitClicked();
}

void ProgressDialog::on_btnCancel_Clicked()
{
    hide();
    emit cancelClicked();
}
