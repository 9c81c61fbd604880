#include "FMCProgressDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

FMCProgressDlg::FMCProgressDlg(bool withCancel, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint)
{
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    layout->addWidget(label);
    bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(bar);
    if (withCancel) {
        auto *row = new QHBoxLayout;
        row->addStretch(2);
        auto *cancel = new QToolButton(this);
        cancel->setText(tr("Cancel"));
        connect(cancel, &QToolButton::clicked, this, &FMCProgressDlg::signal_cancel);
        row->addWidget(cancel);
        row->addStretch(1);
        layout->addLayout(row);
    }
}

void FMCProgressDlg::setValue(int value)
{
    bar->setValue(value);
}

void FMCProgressDlg::setMinimum(int value)
{
    bar->setMinimum(value);
}

void FMCProgressDlg::setMaximum(int value)
{
    bar->setMaximum(value);
}

void FMCProgressDlg::setText(const QString &text)
{
    label->setText(text);
}

QString FMCProgressDlg::text() const
{
    return label->text();
}

int FMCProgressDlg::value() const
{
    return bar->value();
}

int FMCProgressDlg::maximum() const
{
    return bar->maximum();
}

void FMCProgressDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        QWidget::keyPressEvent(event);
    else
        event->accept();
}
