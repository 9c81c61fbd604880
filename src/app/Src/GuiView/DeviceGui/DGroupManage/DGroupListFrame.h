#pragma once

#include <QWidget>

class ListSideSlider;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QHBoxLayout;
class QIcon;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QString;
class QStringList;
class QTimerEvent;

// What the group member, device and transfer lists are made of, in the
// screen's proportions: the caption row (title, search button and any
// buttons the list adds) above the list view and the view's side slider.
// It fills its owner, which keeps the model, the row painter and the rows.
class DGroupListFrame : public QWidget
{
    Q_OBJECT
public:
    // The view shows `model` through `delegate` in fonts of `pixelSize`;
    // with `captionFont` the title takes the caption's font size too.
    DGroupListFrame(QWidget* owner, QAbstractItemModel* model, QAbstractItemDelegate* delegate, int pixelSize,
                    bool captionFont);

    // Puts `button` at the right end of the caption row.
    void addCaptionButton(QPushButton* button);

    QLabel* titleLabel() const { return m_title; }
    QPushButton* searchButton() const { return m_searchButton; }
    QListView* listView() const { return m_view; }
    ListSideSlider* side() const { return m_side; }
    QSlider* slider() const;
    QScrollBar* scrollBar() const;
    double iconScale() const { return m_iconScale; }
    int rowHeight() const { return m_rowHeight; }

    // The search button narrow with its icon alone, or, while a search is
    // shown, wide with `clearText`.
    void setSearching(bool on, const QString& clearText);

    // The picture at `path`, drawn `scale` times its size.
    static QIcon scaledIcon(const QString& path, double scale);
    // True for `owner`'s start timer, which it kills and forgets, so that
    // the start runs once.
    static bool endStartTimer(QObject* owner, int* timerId, QTimerEvent* event);
    // A row's long-press menu with one action per entry, in the lists'
    // dark style; the caller owns it.
    static QMenu* rowMenu(const QStringList& entries);

private:
    static double screenIconScale();

    double m_iconScale;
    int m_rowHeight;
    QLabel* m_title;
    QPushButton* m_searchButton;
    QHBoxLayout* m_caption;
    QListView* m_view;
    ListSideSlider* m_side;
};
