/*
 * Declares a progress panel that its user starts with a text, feeds with values and listens to for
 * button clicks.
 */
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Progress panel in the look of the hint panel.
class ProgressDialog : public QWidget
{
    Q_OBJECT
public:
    // The default option 0x1 shows no buttons, so the caller has to hide such a panel itself.
    explicit ProgressDialog(QWidget* parent = nullptr, int option = 0x1);

    void startWithText(const QString& text);
    void setText(const QString& text);

    // The widgets handed out here stay owned by the panel through Qt's parent tree; callers must
    // not delete them.
    QLabel* messageLabel() const { return m_label; }
    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* submitButton() const { return m_btnSubmit; }
    QPushButton* cancelButton() const { return m_btnCancel; }

signals:
    void submitClicked();
    void cancelClicked();

public slots:
    void on_btnSubmit_Clicked();
    void on_btnCancel_Clicked();
    void setValue(int percent);
    void setRange(int minimum, int maximum);

private:
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_btnSubmit = nullptr;
    QPushButton* m_btnCancel = nullptr;
    int m_option = 0;
};
