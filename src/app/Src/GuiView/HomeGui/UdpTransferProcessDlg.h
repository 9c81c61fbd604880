#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// Small progress window of a LAN transfer: a label over a progress bar,
// optionally with a Cancel button.
class UdpTransferProcessDlg : public QWidget
{
    Q_OBJECT
public:
    explicit UdpTransferProcessDlg(bool withCancel, QWidget* parent = nullptr);

    QString label() const;

signals:
    void signal_cancel();

public slots:
    void setValue(int value);
    int value() const;
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setLabel(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
};
