/*
 * Shows a text over a progress bar and passes text, value and limits straight to those two child
 * widgets, which hold that state. A Cancel button, when asked for, only emits signal_cancel; it
 * neither hides the window nor stops a transfer.
 */
#include "UdpTransferProcessDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

UdpTransferProcessDlg::UdpTransferProcessDlg(bool withCancel, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 10, 10);
    layout->setAlignment(Qt::AlignCenter);
    m_label = new QLabel(this);
    m_progress = new QProgressBar(this);
    // With both limits at 0 Qt draws a busy bar without a percentage, until setMaximum() gives it
    // a real range such as 0 to 100.
    m_progress->setRange(0, 0);
    m_progress->setFixedHeight(30);
    m_progress->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_label);
    layout->addWidget(m_progress);
    if (withCancel) {
        auto* row = new QHBoxLayout;
        auto* cancel = new QToolButton(this);
        cancel->setText(tr("Cancel"));
        // Spare width is split two to one, so the button sits right of centre: 90 spare pixels
        // become 60 before it and 30 after.
        row->addStretch(2);
        row->addWidget(cancel);
        row->addStretch(1);
        layout->addLayout(row);
        connect(cancel, &QToolButton::clicked, this, &UdpTransferProcessDlg::signal_cancel);
    }
}

QString UdpTransferProcessDlg::label() const
{
    return m_label->text();
}

void UdpTransferProcessDlg::setValue(int value)
{
    m_progress->setValue(value);
}

int UdpTransferProcessDlg::value() const
{
    return m_progress->value();
}

void UdpTransferProcessDlg::setMinimum(int minimum)
{
    m_progress->setMinimum(minimum);
}

void UdpTransferProcessDlg::setMaximum(int maximum)
{
    m_progress->setMaximum(maximum);
}

void UdpTransferProcessDlg::setLabel(const QString& text)
{
    m_label->setText(text);
}

void UdpTransferProcessDlg::keyPressEvent(QKeyEvent* event)
{
    // Only Escape reaches the window; other keys must not close or change it.
    if (event->key() == Qt::Key_Escape)
        QWidget::keyPressEvent(event);
    else
        event->accept();
}
