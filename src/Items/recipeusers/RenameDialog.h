#pragma once

#include <QDialog>

class LineEdit;
class QLineEdit;

// Asks for a data record's new name and shows its number.
class RenameDialog : public QDialog
{
    Q_OBJECT
public:
    RenameDialog(const QString &title, int number, QWidget *parent = nullptr);

    void setTitle(const QString &text);
    void setNumber(int number);
    void clearName();
    // The name as typed.
    QString name() const;

    LineEdit *nameEdit = nullptr;
    QLineEdit *numberEdit = nullptr;
    int number = 0;

signals:
    void clickOK();

public slots:
    void slot_buttonOk();
};
