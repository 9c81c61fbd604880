#pragma once

#include "BasePage.h"
#include "UserInfo.h"

class GroupButton;
class ListWidget;
class NavigationBar;
class UserAlterHeadPortraitPage;
class UserAlterSignaturePage;

// "My Information": head portrait, account name and signature of the
// signed-in account; the portrait and signature rows open their editors.
class UserSettingPage : public BasePage
{
    Q_OBJECT
public:
    explicit UserSettingPage(QWidget* parent);

    void loadUserInfo(quint64 userId);
    void retranslateUi();

    // Texts over 16 characters are cut to 16 and "...".
    static QString shortened(const QString& text);
    // The picture for a head image id: the own picture for 0 when it exists,
    // a built-in one for 1 to 36, else the default user image.
    static QString portraitPath(quint64 userId, int headImageId);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    GroupButton* headRow() const { return m_headRow; }
    GroupButton* accountRow() const { return m_accountRow; }
    GroupButton* signatureRow() const { return m_signatureRow; }
    UserAlterHeadPortraitPage* headPortraitPage() const { return m_headPage; }
    UserAlterSignaturePage* signaturePage() const { return m_signaturePage; }
    const UserInfo& profile() const { return m_info; }
    QString headPicturePath() const { return m_headPath; }

public slots:
    void on_btnPrePage_clicked();
    void on_userHeadBtn_clicked();
    void on_signatureBtn_clicked();
    void updateUserInfoHeadPortrait(quint8 headImageId);
    void updateUserInfoSignature(const QString& signature);

private:
    GroupButton* makeRow(QWidget* list, const QString& rowStyle, int fontPixels);

    quint64 m_userId = 0;
    UserInfo m_info;
    NavigationBar* m_navigationBar = nullptr;
    ListWidget* m_firstList = nullptr;
    ListWidget* m_secondList = nullptr;
    GroupButton* m_headRow = nullptr;
    GroupButton* m_accountRow = nullptr;
    GroupButton* m_signatureRow = nullptr;
    UserAlterHeadPortraitPage* m_headPage = nullptr;
    UserAlterSignaturePage* m_signaturePage = nullptr;
    bool m_busy = false;
    QString m_headPath;
};
