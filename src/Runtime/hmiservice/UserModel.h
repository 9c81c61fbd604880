/*
 * Declares the editable user table model and the free functions that add and remove users. The
 * logon code drives the model through notifyLogon() and logoffCurrentUser().
 */
#pragma once

#include <QSqlRelationalTableModel>

class QTimer;

// The editable operator table over "Users"; also carries the logon
// signals and the logoff timer.
class UserModel : public QSqlRelationalTableModel
{
    Q_OBJECT
public:
    explicit UserModel(QObject *parent);
    ~UserModel() override;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void configure();
    bool isConfigured() const { return configured; }
    // checkLogon() calls this last, when the current user and group are set and the views
    // refreshed, so slots on the logon path can rely on the new state. logonPlcUser() does not
    // call it.
    void notifyLogon();
    void logoffCurrentUser();
    QTimer *logoffTimer() const { return timer; }

signals:
    void userChanged();
    void logon();

public slots:
    void slot_logOff();

private:
    bool cellEditable(int row, int column) const;
    int rowUserId(int row) const;

    QTimer *timer = nullptr;
    bool configured = false;
};

UserModel *getUserModel();
QMap<int, QString> getUserTables();
bool addDefaultUser();
bool removeUserAtRow(int row);
bool removeUserByName(const QString &name);
void deleteUserModel();
