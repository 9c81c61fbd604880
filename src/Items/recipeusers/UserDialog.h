#pragma once

#include <QDialog>

class ComboBox;
class LineEdit;
class PagedListModel;
class QAbstractItemModel;
class QDialogButtonBox;
class QLabel;
class QSpinBox;

// The user editor: name, password twice, group and log-off time of one
// row of the user model. The password fields start empty; left empty they
// keep the stored password.
class UserDialog : public QDialog
{
    Q_OBJECT
public:
    UserDialog(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~UserDialog() override;

    void loadUser(int row);
    void retranslateUi();

    LineEdit *nameEdit = nullptr;
    LineEdit *passwordEdit = nullptr;
    LineEdit *confirmEdit = nullptr;
    ComboBox *groupSelector = nullptr;
    QSpinBox *logoffTime = nullptr;
    QDialogButtonBox *buttons = nullptr;

private slots:
    void slot_buttonOk();

private:
    void storeDefaultUserName(const QString &name);
    void fillGroups(bool withAdministrators);

    QAbstractItemModel *model = nullptr;
    int row = -1;
    QLabel *labels[5] = {};
    PagedListModel *groups = nullptr;
};
