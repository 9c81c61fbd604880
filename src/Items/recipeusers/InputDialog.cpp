/*
 * Asks for a record name and holds the name rules and the styling helper that other dialogs share.
 * OK goes through slot_buttonOk(), which emits clickOK() only for a name that is more than blanks;
 * the receiver then reads name().
 */
#include "InputDialog.h"

#include "LineEdit.h"
#include "WindowsStyle.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

void applyWindowsStyleToChildren(QWidget *widget)
{
    // The search is recursive but leaves out the widget itself, and children added later keep
    // their old style.
    for (QWidget *w : widget->findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

void setDataRecordNameRules(QLineEdit *edit)
{
    edit->setMaxLength(40);
    // The edit is the validator's parent and deletes it. Blanks match the pattern, so three spaces
    // pass here and are caught only by the trimming in slot_buttonOk().
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^&<>'\"]{1,40}")), edit));
}

namespace {
QFont dialogFont()
{
    QFont f(QStringLiteral("simsun"));
    return QFont(QFontInfo(f).family(), 14);
}
} // namespace

InputDialog::InputDialog(const QString &title, QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint)
{
    setFont(dialogFont());
    setWindowTitle(title);
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint);
    nameEdit = new LineEdit(this);
    nameLabel = new QLabel(tr("Data record name:"), this);
    setDataRecordNameRules(nameEdit);
    auto *box = new QDialogButtonBox(Qt::Horizontal, this);
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addWidget(nameEdit);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &InputDialog::slot_buttonOk);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    nameEdit->setFocus();
    applyWindowsStyleToChildren(this);
}

void InputDialog::setTitle(const QString &text)
{
    setWindowTitle(text);
    // Puts the text into the translated label: "Milk" gives "Data record name(Milk):" in the
    // untranslated form. The marker must survive in each translation.
    nameLabel->setText(tr("Data record name(%0):").replace(QLatin1String("%0"), text));
}

void InputDialog::clearName()
{
    nameEdit->clear();
}

QString InputDialog::name() const
{
    return nameEdit->text().trimmed();
}

void InputDialog::slot_buttonOk()
{
    if (!nameEdit->text().trimmed().isEmpty()) {
        emit clickOK();
        return;
    }
    // A name of blanks only is wiped and the cursor put back, so the user can type again; no
    // signal goes out.
    nameEdit->clear();
    nameEdit->setFocus();
}
