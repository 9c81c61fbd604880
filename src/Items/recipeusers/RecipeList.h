#pragma once

#include <QListView>

// The recipe entries as a wrapping grid of value cells.
class RecipeList : public QListView
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit RecipeList(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private slots:
    void slot_itemClicked(const QModelIndex &index);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

