#pragma once

#include "BasePage.h"
#include "DGroupCreateSuccessedPage.h"

#include <QPointer>

class DGroupCreateSuccessedPage;
class HintMsgPage;
class LoadingPage;
class NavigationBar;
class QLineEdit;
class QTextEdit;

// Asks for a new group's name and description, checks both and creates it.
class DGroupCreatePage : public BasePage
{
    Q_OBJECT
public:
    explicit DGroupCreatePage(QWidget* parent);
    ~DGroupCreatePage() override;

    static constexpr int kNameMin = 5;
    static constexpr int kNameMax = 15;
    static constexpr int kDescribeMax = 96;
    static constexpr int kDescribeLines = 5;

    QLineEdit* nameEdit() const { return m_name; }
    QTextEdit* describeEdit() const { return m_describe; }
    HintMsgPage* hintPage() const { return m_hint; }
    NavigationBar* navigation() const { return m_navigationBar; }
    DGroupCreateSuccessedPage* successPage() const { return m_success.data(); }

signals:
    void signal_createGroupSuccessed(quint64 groupID);

public slots:
    void on_btnPrePage_clicked();
    void on_btnSubmitPage_clicked();
    void on_hintMsgPage(bool isJump);
    void on_deleteSubPages();
    void on_textChanged();
    void processLocalMsg(quint16 cmdCode, const QByteArray& data);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showHint(const QString& text);

    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    QLineEdit* m_name = nullptr;
    QTextEdit* m_describe = nullptr;
    QString m_lastDescribe;
    QPointer<LoadingPage> m_loading;
    QPointer<DGroupCreateSuccessedPage> m_success;
};
