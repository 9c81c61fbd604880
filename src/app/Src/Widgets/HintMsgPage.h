#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPushButton;

// The client's message box: a transparent page-sized overlay with a white
// card in its middle. Shown without blocking (showMsg) or blocking (exec).
class HintMsgPage : public QWidget
{
    Q_OBJECT
public:
    enum Result { NoButton = 0, Ok = 0x10, Cancel = 0x100 };

    explicit HintMsgPage(QWidget* parent = nullptr, int option = 0x10);
    ~HintMsgPage() override;

    void retranslateUi();
    void setButtonMode(int mode);
    void setText(const QString& text);
    void setSubmitValue(bool value) { m_submitValue = value; }
    // `allowed` names what the pattern accepts, for the line that tells the
    // user a character was refused.
    void setInputValidator(const QString& pattern, const QString& allowed = QString());
    void showMsg(const QString& text, bool submitValue, int mode);
    int exec(const QString& text, bool submitValue, int mode);
    int result() const { return m_result; }
    // Ends a running exec without a button (its result is then 0).
    void quitLoop();

    static int information(QWidget* parent, const QString& text, int option = 0x10);
    static int question(QWidget* parent, const QString& text);

    // Set by the owner before showing: the input line's text (input modes)
    // or the check box's text (check-box mode).
    QString presetText;

    QLabel* messageLabel() const { return m_label; }
    QPushButton* okButton() const { return m_btnOk; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QLineEdit* inputLine() const { return m_input; }
    QWidget* checkRow() const { return m_checkRow; }
    QCheckBox* checkBox() const { return m_checkBox; }
    QPushButton* extraButton() const { return m_btnExtra; }

signals:
    void submitClicked(bool isJump);
    void cancelClicked();
    void btnCheckClicked();

public slots:
    void on_btnSubmit_Clicked();
    void on_btnCancel_Clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* applyMode(int mode);
    void styleOkAlone();
    void styleOkCancel();

    int m_pageWidth = 0;
    int m_pageHeight = 0;
    QWidget* m_owner = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLineEdit* m_input = nullptr;
    QWidget* m_checkRow = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QPushButton* m_btnExtra = nullptr;
    int m_option = 0;
    bool m_submitValue = false;
    int m_result = 0;
    QEventLoop* m_loop = nullptr;
    quint64 m_execSerial = 0;
};
