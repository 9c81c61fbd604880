#include "WCopyDialog.h"

#include "KeypadSeam.h"
#include "My_Dialog.h"

#include <QBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

WCopyDialog::WCopyDialog(QWidget *parent) : Dialog(parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(tr("Current line:"), this));
    m_currentLineLabel = new QLabel(this);
    row1->addWidget(m_currentLineLabel);
    row1->addStretch();
    layout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(tr("Copy count:"), this));
    m_countEdit = new QLineEdit(this);
    m_countEdit->setFixedWidth(48);
    m_countEdit->installEventFilter(this);
    row2->addWidget(m_countEdit);
    m_minus = new QPushButton(QStringLiteral("-"), this);
    m_minus->setFixedWidth(48);
    m_plus = new QPushButton(QStringLiteral("+"), this);
    m_plus->setFixedWidth(48);
    row2->addWidget(m_minus);
    row2->addWidget(m_plus);
    layout->addLayout(row2);

    auto *row3 = new QHBoxLayout;
    row3->addStretch();
    auto *ok = new QPushButton(tr("OK"), this);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    row3->addWidget(ok);
    row3->addWidget(cancel);
    layout->addLayout(row3);

    setWindowTitle(tr("Copy"));
    connect(m_minus, &QPushButton::clicked, this, &WCopyDialog::slot_minus);
    connect(m_plus, &QPushButton::clicked, this, &WCopyDialog::slot_plus);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void WCopyDialog::setCurrentLine(int line)
{
    m_currentLineLabel->setNum(line);
}

void WCopyDialog::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_countEdit->setValidator(new QIntValidator(minimum, maximum, m_countEdit));
    m_countEdit->setText(QStringLiteral("1"));
}

int WCopyDialog::copyCount() const
{
    return m_countEdit->text().toInt();
}

void WCopyDialog::slot_minus()
{
    const int count = copyCount() - 1;
    if (count >= m_minimum)
        m_countEdit->setText(QString::number(count));
}

void WCopyDialog::slot_plus()
{
    const int count = copyCount() + 1;
    if (count <= m_maximum)
        m_countEdit->setText(QString::number(count));
}

bool WCopyDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_countEdit && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->buttons() != Qt::RightButton) {
        KeypadSeam *seam = KeypadSeam::current();
        auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Numeric)) : nullptr;
        if (pad) {
            seam->attachInputField(KeypadSeam::Numeric, this);
            seam->setNumberBase(10);
            seam->setDecimalPointEnabled(false);
            seam->setValidator(KeypadSeam::Numeric, m_countEdit->validator());
            seam->setHintText(QStringLiteral(" min:%1, max:%2").arg(m_minimum).arg(m_maximum));
            seam->setText(KeypadSeam::Numeric, m_countEdit->text());
            connect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WCopyDialog::dealKeyPadDiaCode,
                    Qt::UniqueConnection);
            seam->showKeypad(KeypadSeam::Numeric);
        }
    }
    return Dialog::eventFilter(watched, event);
}

void WCopyDialog::dealKeyPadDiaCode(QDialog::DialogCode dc)
{
    KeypadSeam *seam = KeypadSeam::current();
    if (auto *pad = seam ? qobject_cast<My_Dialog *>(seam->instance(KeypadSeam::Numeric)) : nullptr)
        disconnect(pad, &My_Dialog::sendDiaLogCodeForIos, this, &WCopyDialog::dealKeyPadDiaCode);
    if (dc != QDialog::Accepted)
        return;
    bool ok = false;
    const int value = m_text.toInt(&ok);
    if (ok && value >= m_minimum && value <= m_maximum)
        m_countEdit->setText(m_text);
}
