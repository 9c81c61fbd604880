#pragma once

#include "BasePage.h"

#include <QPointer>
#include <QStringList>

class GroupButton;
class HintMsgPage;
class ListWidget;
class LoadingPage;
class NavigationBar;
class TakePhotoPage;

// Chooses the account's head portrait: one of the 36 built-in pictures or a
// camera photo of the user's own (head image id 0), kept in Documents.
class UserAlterHeadPortraitPage : public BasePage
{
    Q_OBJECT
public:
    explicit UserAlterHeadPortraitPage(QWidget* parent);
    ~UserAlterHeadPortraitPage() override;

    void loadUserInfo(quint64 userId);
    void retranslateUi();

    // Turn in degrees for the EXIF orientation of a JPEG file; 0 when the
    // file cannot be read or carries none.
    static int readPictureRotation(const QString& path);
    // The Documents folder the pictures live in, created when missing.
    static QString documentsFolder();
    static QString photoPath(quint64 userId);
    static QString pendingPicturePath(quint64 userId);
    static QString savedPicturePath(quint64 userId);

    NavigationBar* navigationBar() const { return m_navigationBar; }
    ListWidget* portraitList() const { return m_list; }
    GroupButton* selfieRow() const { return m_selfie; }
    GroupButton* selectedRow() const { return m_selectedRow; }
    GroupButton* row(int id) const;
    HintMsgPage* hintPage() const { return m_hint; }
    bool hasOwnPicture() const { return m_hasOwnPicture; }
    int rotation() const { return m_rotation; }
    const QStringList& portraitPaths() const { return m_portraitPaths; }

signals:
    void userInfoChanged(quint8 headImageId);

public slots:
    void on_btnPrePage_clicked();
    void on_btnSelectImage_clicked();
    void on_btnSubmitImage_clicked();
    void on_btnPortraitFromLocale_clicked();
    void on_exitTakePhotoPage();
    void onAppStateChanged(Qt::ApplicationState state);
    void handleUserHead(bool captured);

private:
    void setupPortraitRow(GroupButton* row, const QString& path);
    void rebuildPortraitList();
    void select(GroupButton* row);

    quint64 m_userId = 0;
    QStringList m_portraitPaths;
    ListWidget* m_list = nullptr;
    GroupButton* m_selectedRow = nullptr;
    bool m_hasOwnPicture = false;
    int m_rotation = 0;
    QPointer<TakePhotoPage> m_photoPage;
    LoadingPage* m_loading = nullptr;
    bool m_busy = false;
    NavigationBar* m_navigationBar = nullptr;
    HintMsgPage* m_hint = nullptr;
    GroupButton* m_selfie = nullptr;
};
