#pragma once

#include "Dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks how many lines, from the cursor's line on, the winding editor copies.
class WCopyDialog : public Dialog
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit WCopyDialog(QWidget *parent = nullptr);

    void setCurrentLine(int line);
    void setRange(int minimum, int maximum);
    int copyCount() const;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    QLineEdit *countEdit() const { return m_countEdit; }
    QLabel *currentLineLabel() const { return m_currentLineLabel; }
    QPushButton *minusButton() const { return m_minus; }
    QPushButton *plusButton() const { return m_plus; }

public slots:
    void slot_minus();
    void slot_plus();
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_currentLineLabel;
    QLineEdit *m_countEdit;
    QPushButton *m_minus;
    QPushButton *m_plus;
    QString m_text;
    int m_minimum = 1;
    int m_maximum = 1;
};
