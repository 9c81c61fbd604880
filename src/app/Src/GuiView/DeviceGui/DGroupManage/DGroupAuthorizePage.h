#pragma once

#include "BasePage.h"
#include "LoadingPage.h"

#include <QList>
#include <QPointer>

class HintMsgPage;
class NavigationBar;
class PagedListWidget;
class QPushButton;

// The frame the four authorisation pages share: a checkable list under a
// bar with "Select All", a confirm button, and the checked ids sent in
// requests of at most 500 until one is refused.
class DGroupAuthorizePage : public BasePage
{
    Q_OBJECT
public:
    static constexpr int kBatchSize = 500;

    quint64 groupId() const { return m_groupId; }
    quint64 subjectId() const { return m_subjectId; }
    HintMsgPage* hintPage() const { return m_hint; }
    NavigationBar* navigationBar() const { return m_navigationBar; }
    QPushButton* submitButton() const { return m_submit; }
    QString selectText() const { return m_selectText; }
    PagedListWidget* pagedList() const { return m_list; }

    // Sends the ids in requests of at most 500 with flag 2 each; the result
    // of the first refused request, 1 when all passed, 0 when the guarded
    // object went during a wait.
    static quint8 sendInBatches(quint16 command, quint64 groupId, quint64 subjectId, const QList<quint64>& ids,
                                const QPointer<QObject>& guard);

public slots:
    void on_btnPrePage_clicked();
    void slot_selectAllBtn_clicked();
    void on_hintMsgPage(bool value);
    void submit();
    void followSelection();

protected:
    DGroupAuthorizePage(QWidget* parent, quint64 groupId, quint64 subjectId);
    // Builds the frame around the member's list; call from the constructor.
    void buildFrame(const QString& title, PagedListWidget* list, const QString& submitText);

    virtual quint16 command() const = 0;
    virtual QString nothingCheckedText() const = 0;
    virtual QString successText() const = 0;
    // Ids of the checked records among the shown ones, in their order.
    virtual QList<quint64> checkedIds() const = 0;

private:
    quint64 m_groupId = 0;
    quint64 m_subjectId = 0;
    HintMsgPage* m_hint = nullptr;
    NavigationBar* m_navigationBar = nullptr;
    PagedListWidget* m_list = nullptr;
    QPushButton* m_submit = nullptr;
    QString m_selectText;
    QPointer<LoadingPage> m_loading;
};
