#pragma once

#include <QStandardItemModel>

// The user names the logon dialog offers (text the name, data the number),
// in number order as userNamesInOrder() gives them, read a page at a time:
// the first when loaded and the next when the list showing them asks for
// more, so that a users table of any size costs one page when the dialog
// opens. The user of the highest number stands for the next one to be
// added and is not listed.
class UserNameList : public QStandardItemModel
{
    Q_OBJECT
public:
    static constexpr int PageRows = 200;

    explicit UserNameList(QObject *parent = nullptr);

    // Empties the list and reads its first page.
    void load();
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Reads pages until user `id` is listed: its row, or -1 when it is not.
    int fetchUser(int id);

private:
    void readPage();

    int lastRead = 0;
    int lastUser = 0;
    bool done = true;
};
