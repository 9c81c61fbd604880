#pragma once

#include <QList>
#include <QModelIndex>
#include <QWidget>

class HmiProjectDelegate;
class HmiProjectInfo;
class HmiProjectModel;
class QListView;
class QScrollBar;
class QSlider;

// One category of the scene tab: a dragged list of scenes with a side
// slider as scroll indicator; reports clicks and long presses by key.
class SceneDistinction : public QWidget
{
    Q_OBJECT
public:
    explicit SceneDistinction(QWidget* parent = nullptr);

    void setProjectList(const QList<HmiProjectInfo*>& list);
    void scrollToTop();

    QListView* listView() const { return m_view; }
    HmiProjectModel* model() const { return m_model; }
    HmiProjectDelegate* delegate() const { return m_delegate; }
    QSlider* sideSlider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    int rowHeight() const { return m_rowHeight; }

signals:
    void listItem_cliked(const QString& key);
    void listItem_showMenu(const QString& key);

public slots:
    void on_listItem_clicked(const QModelIndex& index);
    void on_listItem_showMenu(const QModelIndex& index);
    void setScrollValue(int value);
    void setListViewValue(int value);

private:
    void initView();
    QString keyOf(const QModelIndex& index) const;

    int m_rowHeight = 60;
    QListView* m_view = nullptr;
    HmiProjectModel* m_model = nullptr;
    HmiProjectDelegate* m_delegate = nullptr;
    QSlider* m_slider = nullptr;
    QScrollBar* m_scrollBar = nullptr;
};
