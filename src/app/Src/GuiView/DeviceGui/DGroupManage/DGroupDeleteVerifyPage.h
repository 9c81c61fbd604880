/*
 * Declares the confirmation page for deleting a group: it keeps the group id, the current code and
 * the widgets, which it also exposes through getters. Submitting, refreshing the code and
 * answering the hint are separate slots, tied together by the stored code and the overlay pointer.
 */
#pragma once

#include "BasePage.h"

#include <QPointer>

class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QLineEdit;
class QPushButton;

// Dissolves a group once the user has typed the code the page shows.
class DGroupDeleteVerifyPage : public BasePage
{
    Q_OBJECT
public:
    DGroupDeleteVerifyPage(QWidget* parent, quint64 groupId);
    ~DGroupDeleteVerifyPage() override;

    // Four lowercase hexadecimal digits from one draw of the generator.
    static QString codeFromValue(quint32 r);

    quint64 groupId() const { return m_groupId; }
    QString verifyCode() const { return m_code; }
    QLineEdit* codeEdit() const { return m_edit; }
    QPushButton* codeButton() const { return m_codeButton; }
    QPushButton* submitButton() const { return m_submit; }
    HintMsgPage* hintPage() const { return m_hint; }

signals:
    // Emitted after the user confirms the success message, not when the request returns; the page
    // closes right after it.
    void signal_DeleteGroup(quint64 clusID);

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmit_clicked();
    void on_hintMsgPage(bool isJump);
    void on_btnVerifyCode_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text, bool submitValue);

    quint64 m_groupId = 0;
    // Changes together with the text of m_codeButton in on_btnVerifyCode_clicked, so what is
    // compared is what is shown.
    QString m_code;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_codeButton = nullptr;
    QPushButton* m_submit = nullptr;
    QPointer<LoadingPage> m_loading;
};
