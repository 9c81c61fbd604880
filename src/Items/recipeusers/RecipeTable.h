#pragma once

#include <QTableView>

// The recipe entries as a two-column table of names and values. On touch
// panels a tap on a value opens the soft keypad, which writes back through
// the property "text".
class RecipeTable : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit RecipeTable(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private slots:
    void slot_itemClicked(const QModelIndex &index);
    void slot_sectionHandleClicked(int logicalIndex);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// Shared by the table and the list: the keypad for a value cell, the
// "text" property and the selection on focus.
void openEntryKeypad(QAbstractItemView *view, const QModelIndex &index);
QString entryViewText(const QAbstractItemView *view);
void setEntryViewText(QAbstractItemView *view, const QString &text);
void selectOnlyIndex(QAbstractItemView *view, const QModelIndex &index);
