/*
 * Builds a small dialog with a locked number and an editable name, and reports a usable name
 * through a signal. OK does not close it: slot_buttonOk emits clickOK, and the receiver reads
 * name() and decides what follows.
 */
#include "RenameDialog.h"

#include "InputDialog.h"
#include "LineEdit.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

RenameDialog::RenameDialog(const QString &title, int number, QWidget *parent)
    : QDialog(parent)
    , number(number)
{
    // QFontInfo gives the family really in use when simsun is not installed.
    setFont(QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 14));
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    nameEdit = new LineEdit(this);
    setDataRecordNameRules(nameEdit);
    numberEdit = new QLineEdit(QString::number(number), this);
    numberEdit->setEnabled(false);
    auto *form = new QFormLayout;
    form->addRow(tr("Number:"), numberEdit);
    // The title goes in after the translation, so the lookup text stays constant: with the title
    // Motor the untranslated label reads Name(Motor):.
    form->addRow(tr("Name(%0):").replace(QLatin1String("%0"), title), nameEdit);
    auto *box = new QDialogButtonBox(Qt::Horizontal, this);
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &RenameDialog::slot_buttonOk);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    nameEdit->setFocus();
    applyWindowsStyleToChildren(this);
}

void RenameDialog::setTitle(const QString &text)
{
    setWindowTitle(text);
}

void RenameDialog::setNumber(int n)
{
    number = n;
    numberEdit->setText(QString::number(n));
}

void RenameDialog::clearName()
{
    nameEdit->clear();
}

// Returned untrimmed, although the OK check ignores surrounding blanks.
QString RenameDialog::name() const
{
    return nameEdit->text();
}

void RenameDialog::slot_buttonOk()
{
    // A name of blanks only is wiped and the dialog stays open for another try.
    if (!nameEdit->text().trimmed().isEmpty()) {
        emit clickOK();
        return;
    }
    nameEdit->clear();
    nameEdit->setFocus();
}
