#pragma once

#include <QPointer>
#include <QWidget>

#include "HintMsgPage.h"
#include "LoadingPage.h"
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QScrollBar;
class QSlider;

// A list of records inside a page: a title line with a search button above
// a list view with a side slider, a name search and, when the page asks for
// it, check marks with select-all. The records come from a list object
// fetched once, shortly after construction; TypedPagedListWidget holds the
// typed lists, the members their texts, order and stamping.
class PagedListWidget : public QWidget
{
    Q_OBJECT
public:
    PagedListWidget(QWidget* parentPage, quint64 firstId, quint64 secondId, int rowHeight);
    ~PagedListWidget() override;

    void setCheckable(bool checkable) { m_checkable = checkable; }
    bool isCheckable() const { return m_checkable; }
    quint16 selectedCount() const { return m_selectedCount; }
    bool isAllSelected() const { return m_allSelected; }
    void selectAll(bool all);
    void clearSelection();
    void updateTitle();

    bool isSearchMode() const { return m_searchMode; }
    QString searchText() const { return m_searchText; }
    quint64 firstId() const { return m_firstId; }
    quint64 secondId() const { return m_secondId; }
    int rowHeight() const { return m_rowHeight; }
    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QListView* listView() const { return m_view; }
    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    HintMsgPage* searchPanel() const { return m_panel; }
    LoadingPage* loadingPage() const { return m_loading; }
    // The first fetch has returned (also when it failed).
    bool isFetched() const { return m_fetched; }

public slots:
    void setScrollValue(int value);
    void setListViewValue(int value);
    void on_listItem_clicked(const QModelIndex& index);
    void on_searchBtn_clicked();
    void on_hintMsgPage(bool isJump);
    void on_hintMsgPage_cancel();
    void slot_loadMoreWidget();

protected:
    void timerEvent(QTimerEvent* event) override;

    // Texts of the member.
    virtual QString normalTitle(int online, int total) const = 0;
    virtual QString checkTitle(int selected, int total) const = 0;
    virtual QString emptyTitle() const = 0;
    virtual QString searchPrompt() const = 0;

    // The typed side.
    virtual bool hasListObject() const = 0;
    virtual void fetch() = 0;
    virtual void refill() = 0;
    virtual int fullCount() const = 0;
    virtual int searchCount() const = 0;
    virtual int onlineCount() const = 0;
    virtual void showFullList() = 0;
    virtual void showSearchList() = 0;
    virtual void rebuildSearch(const QString& text) = 0;
    virtual void setChecks(bool full, bool search, bool value) = 0;
    // Toggles the check mark of the record at the index of the shown list
    // when checkable; false when the row holds no record of the member.
    virtual bool takeClick(const QModelIndex& index, int* delta) = 0;
    virtual void emitClicked(const QModelIndex& index) = 0;
    virtual void emitTitleRefreshed() = 0;
    // Rows from which the side slider shows; whether an empty list still
    // reports its title refresh.
    virtual int sliderRows() const { return 31; }
    virtual bool reportsEmptyTitle() const { return false; }

    int shownCount() const { return m_searchMode ? searchCount() : fullCount(); }
    void resetCoupling(int rows);
    void removeLoadingPage();

private:
    void endSearch();
    void setSearchButtonWide(bool wide);

    QPointer<QWidget> m_parentPage;
    QPointer<HintMsgPage> m_panel;
    QPointer<LoadingPage> m_loading;
    QLabel* m_title = nullptr;
    QPushButton* m_searchButton = nullptr;
    bool m_searchMode = false;
    QString m_searchText;
    quint64 m_firstId = 0;
    quint64 m_secondId = 0;
    int m_loadTimerId = 0;
    bool m_fetched = false;
    bool m_checkable = false;
    quint16 m_selectedCount = 0;
    bool m_allSelected = false;
    double m_widthScale = 1.0;
    QListView* m_view = nullptr;
    int m_rowHeight = 0;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
