#pragma once

#include <QDialog>

class LineEdit;
class QLabel;

// Asks for the name of a new data record. OK with a usable name emits
// clickOK() and leaves the dialog open; its user hides it.
class InputDialog : public QDialog
{
    Q_OBJECT
public:
    InputDialog(const QString &title, QWidget *parent = nullptr);

    void setTitle(const QString &text);
    void clearName();
    // The name without leading and trailing blanks.
    QString name() const;

    LineEdit *nameEdit = nullptr;
    QLabel *nameLabel = nullptr;

signals:
    void clickOK();

public slots:
    void slot_buttonOk();
};

// Applies the shared "windows" style to the widget's descendants.
void applyWindowsStyleToChildren(QWidget *widget);
// The validator of data-record name fields: 1 to 40 characters, none of & < > ' ".
void setDataRecordNameRules(class QLineEdit *edit);
