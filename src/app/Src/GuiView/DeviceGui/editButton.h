#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;

// A caption and a line edit.
class editButton : public QFrame
{
    Q_OBJECT
public:
    editButton(const QString& caption, QWidget* parent);
    ~editButton() override;

    void setEditable(bool editable);
    QString text() const;
    void setText(const QString& text);
    void setMaxLength(int n);
    void setRegExp(const QString& pattern);
    void setPasswordMode();
    QLabel* caption() const;
    QLineEdit* lineEdit() const;
};
