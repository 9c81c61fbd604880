/*
 * Declares a page that keeps a borrowed map of records, the row widgets built from it, and lookups
 * from account name to row. After changing the map the creator calls rebuildItems or refreshItems,
 * as the page does not watch it. Clicks come back as signals carrying a row index.
 */
#pragma once

#include "BasePage.h"
#include "Data/SceneUserInfo.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>

class GScrollArea;
class HandleButton;
class ListWidget;
class NavigationBar;
class QAction;
class QLabel;
class QPushButton;
class QSlider;

// The full-page list of a scene's shared users or of its connections with
// their devices. The rows come from a map its creator owns and refills.
class ListPage : public BasePage
{
    Q_OBJECT
public:
    ListPage(const QStringList& texts, QWidget* parent, quint64 sceneId, QWidget* actionPage,
             QMap<quint64, SceneUserInfo>* entries, const QStringList& itemMenuTexts = QStringList());

    void rebuildItems();
    void refreshItems();

    QStringList deviceTexts() const { return devTexts; }
    NavigationBar* titleBar() const { return navBar; }
    QLabel* emptyLabel() const { return lblEmpty; }
    ListWidget* rows() const { return list; }
    QSlider* sideSlider() const { return slider; }
    QPushButton* actionButton() const { return btnAction; }
    // Null when no row has this title.
    HandleButton* rowByTitle(const QString& title) const { return rowsByTitle.value(title); }
    // The account text a row was built from, empty for an unknown row.
    QString titleOf(const QObject* row) const;

signals:
    void userButtonClicked(int index);
    // The index counts rows, and deviceTexts follows the same order when the scene id is not 0;
    // with id 0 it is empty.
    void dvcButtonClicked(int index, const QStringList& deviceTexts);
    void contextMenuTriggered(QAction* action);

public slots:
    void on_btnPrePage_clicked();
    void on_btnItem_clicked();
    void on_btnAction_clicked();
    void processLocalMsg(quint16 cmdCode, const QByteArray& ba);
    void setScrollValue(int value);
    void setListViewValue(int value);
    void on_searchBar(QString text);
    void on_btnMenu_clicked();

private:
    struct RowTexts {
        QString first;
        QString second;
        QString third;
        QString icon;
    };
    RowTexts composeTexts(quint64 key, const SceneUserInfo& record);
    void setUpRow(HandleButton* row, const RowTexts& texts);
    void fitSlider();

    quint64 sceneId = 0;
    // Becomes null by itself if the page is deleted elsewhere, hence the checks before each use.
    // Once on_btnAction_clicked has run, this list is its parent and deletes it.
    QPointer<QWidget> actionPage;
    // Not owned and may be null; it must outlive the page, which reads it again on clicks and
    // refreshes.
    QMap<quint64, SceneUserInfo>* entries = nullptr;
    QStringList itemMenuTexts;
    QHash<QString, HandleButton*> rowsByTitle;
    QStringList devTexts;
    // Slider value at the last row click, put back by refreshItems.
    int savedPosition = 0;
    int rowStep = 0;
    NavigationBar* navBar = nullptr;
    QLabel* lblEmpty = nullptr;
    ListWidget* list = nullptr;
    GScrollArea* scroll = nullptr;
    QSlider* slider = nullptr;
    // Created only for the shared users page, null otherwise.
    QPushButton* btnAction = nullptr;
};
