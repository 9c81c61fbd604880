/*
 * Edits one row of the user model in a form. loadUser picks the row and fills the fields, and
 * slot_buttonOk writes them back column by column: 1 name, 2 password, 3 group, 4 log-off time.
 * The group list is loaded in pages and depends on whether the current user is an administrator. A
 * changed name may also be saved as the default logon name of the project.
 */
#include "UserDialog.h"

#include "ComboBox.h"
#include "LineEdit.h"
#include "PagedListModel.h"
#include "ConfinedSettings.h"
#include "TagApi.h"
#include "UserModel.h"
#include "UserTables.h"
#include "UserView.h"
#include "WindowsStyle.h"

#include <QDialogButtonBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

UserDialog::UserDialog(QAbstractItemModel *userModel, QWidget *parent)
    : QDialog(parent)
    , model(userModel)
{
    // The dialog is opened with show(), so modality has to be set here to keep the other windows
    // blocked.
    setWindowModality(Qt::ApplicationModal);
    setFont(QFont(QFontInfo(QFont(QStringLiteral("simsun"))).family(), 14));
    nameEdit = new LineEdit(this);
    passwordEdit = new LineEdit(this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    confirmEdit = new LineEdit(this);
    confirmEdit->setEchoMode(QLineEdit::Password);
    groupSelector = new ComboBox(this);
    groups = new PagedListModel(this);
    groupSelector->setModel(groups);
    fillGroups(true);
    logoffTime = new QSpinBox(this);
    logoffTime->setRange(0, 60);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The order must match the texts in retranslateUi, which are paired with the labels by index.
    QWidget *fields[5] = {nameEdit, passwordEdit, confirmEdit, groupSelector, logoffTime};
    for (int i = 0; i < 5; ++i) {
        labels[i] = new QLabel(this);
        form->addRow(labels[i], fields[i]);
    }
    buttons = new QDialogButtonBox(Qt::Horizontal, this);
    buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &UserDialog::slot_buttonOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    retranslateUi();
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

UserDialog::~UserDialog() = default;

void UserDialog::retranslateUi()
{
    setWindowTitle(tr("User editor"));
    const char *const texts[] = {"Name", "Password", "ConfirmPassword", "Group", "Logout time"};
    for (int i = 0; i < 5; ++i)
        labels[i]->setText(tr(texts[i]));
}

// Must run before OK can save anything, as row starts at -1. Name and group are locked if the
// model does not let their cells be edited.
void UserDialog::loadUser(int r)
{
    row = r;
    nameEdit->setEnabled(model->flags(model->index(r, 1)) & Qt::ItemIsEditable);
    groupSelector->setEnabled(model->flags(model->index(r, 3)) & Qt::ItemIsEditable);
    fillGroups(isAdministratorUser(currentRuntimeUserId()));
    nameEdit->setText(model->index(r, 1).data(Qt::DisplayRole).toString());
    // A stored password is never shown, not even masked.
    passwordEdit->clear();
    confirmEdit->clear();
    const QString group = model->index(r, 3).data(Qt::DisplayRole).toString();
    // The groups come in pages, so the user's group may not be loaded yet; it is fetched first or
    // findText could miss it.
    groups->fetchName(group);
    // An unknown group gives index -1, and slot_buttonOk then leaves the stored group alone.
    groupSelector->setCurrentIndex(groupSelector->findText(group, Qt::MatchExactly));
    logoffTime->setValue(model->index(r, 4).data(Qt::DisplayRole).toInt());
}

// Offers the administrators group only if withAdministrators is true, both in the database filter
// and in the fallback list.
void UserDialog::fillGroups(bool withAdministrators)
{
    // A page of the groups now, more as the list is scrolled: a long groups
    // table costs the editor one page.
    if (groups->load(QStringLiteral("groups"), withAdministrators ? QString()
                                                                  : QStringLiteral("Id <> %1").arg(UserTables::AdministratorsGroup)))
        return;
    // Tables not read from a scene database: the groups they hold.
    const QMap<int, QString> known = getUserTables();
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (it.key() == UserTables::AdministratorsGroup && !withAdministrators)
            continue;
        auto *item = new QStandardItem(it.value());
        // The Id is kept under Qt::UserRole, the role currentData() reads when the group is saved.
        item->setData(it.key(), Qt::UserRole);
        groups->appendRow(item);
    }
}

void UserDialog::storeDefaultUserName(const QString &name)
{
    // An administrator may rename other users, and that must not change the default logon name;
    // only the administrator's own name is stored. For other users the name is stored without this
    // test.
    if (isAdministratorUser(currentRuntimeUserId()) && getCurrentUserName() != name)
        return;
    // The logon dialog reads the name from the running project's folder.
    ConfinedSettings(projectDirectory(), QStringLiteral("runtime.ini"))
        .change({{QStringLiteral("SCR/DefaultUsername"), name}});
}

void UserDialog::slot_buttonOk()
{
    const QString name = nameEdit->text().trimmed();
    if (!name.isEmpty()) {
        bool taken = false;
        // The edited row is compared too, so an unchanged name counts as taken and is not written
        // again.
        for (int r = 0; r < model->rowCount() && !taken; ++r)
            taken = model->index(r, 1).data(Qt::DisplayRole).toString() == name;
        if (!taken && model->setData(model->index(row, 1), name, Qt::EditRole))
            storeDefaultUserName(name);
    } else if (UserView::isTouchPanel()) {
        // On a touch panel, confirming an empty name deletes the user. After that the row number
        // no longer stands for this user, so nothing more may be written to it; if the removal is
        // refused, the other fields are still saved.
        if (removeUserAtRow(row))
            return;
    }
    // On a mismatch the dialog stays open, and password, group and time are not written.
    if (passwordEdit->text() != confirmEdit->text()) {
        QMessageBox::warning(this, tr("Input error"), tr("confirm password is not equal with password!"),
                             QMessageBox::Ok);
        return;
    }
    // Two empty fields match and mean that the password is to stay.
    if (!passwordEdit->text().isEmpty())
        model->setData(model->index(row, 2), passwordEdit->text(), Qt::EditRole);
    if (groupSelector->currentIndex() >= 0)
        model->setData(model->index(row, 3), groupSelector->currentData(), Qt::EditRole);
    model->setData(model->index(row, 4), logoffTime->value(), Qt::EditRole);
    hide();
}
