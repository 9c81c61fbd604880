#pragma once

#include <QDialog>

class QLabel;

// A yes-or-no question. With own answers the buttons report through
// clickOK(int) (the mode for OK, 0 for Cancel) and the dialog stays open;
// otherwise OK accepts and Cancel rejects as usual.
class ConfirmDialog : public QDialog
{
    Q_OBJECT
public:
    ConfirmDialog(const QString &text, bool ownAnswers, QWidget *parent = nullptr);

    void setTitle(const QString &text);
    void setText(const QString &text);

    QLabel *textLabel = nullptr;
    int mode = 0;

signals:
    void clickOK(int answer);

public slots:
    void slot_buttonOk();
    void slot_reject();
};
