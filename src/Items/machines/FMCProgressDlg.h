#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The window that shows a background pattern copy: the file type being
// copied, its bytes done and, when asked for, a Cancel button.
class FMCProgressDlg : public QWidget
{
    Q_OBJECT
public:
    explicit FMCProgressDlg(bool withCancel, QWidget *parent = nullptr);

    void setValue(int value);
    void setMinimum(int value);
    void setMaximum(int value);
    void setText(const QString &text);
    QString text() const;
    int value() const;
    int maximum() const;

signals:
    void signal_cancel();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *label = nullptr;
    QProgressBar *bar = nullptr;
};
