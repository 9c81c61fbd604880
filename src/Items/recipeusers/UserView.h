#pragma once

#include <QList>
#include <QModelIndex>
#include <QTableView>

class UserDialog;

// The operator accounts table: which rows show depends on who is logged on
// and on that group's rights; users are added through the last row and
// edited in the shared user editor.
class UserView : public QTableView
{
    Q_OBJECT
public:
    explicit UserView(QWidget *parent = nullptr);
    ~UserView() override;

    static void refreshAll();
    void refreshRows();
    void activateCurrentRow();

    // The shared editor, null until the first edit request.
    static UserDialog *editor();
    static bool isTouchPanel();

public slots:
    void slot_showUserDialog(QModelIndex tempIdex);

private slots:
    void slot_itemClicked(QModelIndex index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    static QList<UserView *> &registry();
};
