/*
 * Builds a small modal-style question box with OK and Cancel, whose buttons are wired in the
 * constructor in one of two ways. Either they close the dialog with a result, or they go through
 * the two slots and leave closing to the receiver of clickOK().
 */
#include "ConfirmDialog.h"

#include "InputDialog.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ConfirmDialog::ConfirmDialog(const QString &text, bool ownAnswers, QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint)
{
    // QFontInfo gives the family the system really uses for the request, so a missing font is
    // replaced by its actual substitute.
    setFont(QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 14));
    setWindowTitle(QStringLiteral(" "));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    // Question texts come from record and recipe names: never rich text.
    textLabel = new QLabel(text, this);
    textLabel->setTextFormat(Qt::PlainText);
    auto *box = new QDialogButtonBox(Qt::Horizontal, this);
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textLabel, 0, Qt::AlignLeft);
    layout->addWidget(box, 0, Qt::AlignLeft);
    if (ownAnswers) {
        connect(box, &QDialogButtonBox::accepted, this, &ConfirmDialog::slot_buttonOk);
        connect(box, &QDialogButtonBox::rejected, this, &ConfirmDialog::slot_reject);
    } else {
        connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    mode = 0;
    // Comes last because it reaches only children that already exist.
    applyWindowsStyleToChildren(this);
}

void ConfirmDialog::setTitle(const QString &text)
{
    setWindowTitle(text);
}

void ConfirmDialog::setText(const QString &text)
{
    textLabel->setText(text);
}

// The owner sets mode before showing the question: with mode 3, OK emits 3 and Cancel emits 0.
// While mode is 0 the two answers look the same.
void ConfirmDialog::slot_buttonOk()
{
    emit clickOK(mode);
}

void ConfirmDialog::slot_reject()
{
    emit clickOK(0);
}
