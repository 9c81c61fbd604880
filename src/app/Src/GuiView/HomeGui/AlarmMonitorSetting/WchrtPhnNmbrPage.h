#pragma once

#include <QList>
#include <QWidget>

class HintMsgPage;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Overlay for the up to four WeChat phone numbers of alarm monitoring. The
// numbers come and go as one string joined by ",", empty fields left out.
class WchrtPhnNmbrPage : public QWidget
{
    Q_OBJECT
public:
    WchrtPhnNmbrPage(const QString& numbers, QWidget* parent);
    ~WchrtPhnNmbrPage() override;

    QList<QLineEdit*> phoneEdits() const { return m_edits; }
    HintMsgPage* hintPage() const { return m_hint; }
    QPushButton* okButton() const { return m_btnOk; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QLabel* titleLabel() const { return m_title; }

    static constexpr int Fields = 4;
    static constexpr int NumberLength = 11;

signals:
    void sendWchrtPhnNum(const QString& numbers);

public slots:
    void submitNumbers();

private:
    QLineEdit* setupPhoneEdit(const QString& text);

    QList<QLineEdit*> m_edits;
    HintMsgPage* m_hint = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    int m_refWidth = 400;
    int m_refHeight = 640;
};
