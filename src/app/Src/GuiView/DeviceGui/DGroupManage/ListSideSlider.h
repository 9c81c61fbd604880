#pragma once

#include <QObject>

class QHBoxLayout;
class QListView;
class QScrollBar;
class QSlider;
class QWidget;

// The slider beside a group list that stands for the list's scroll bar: its
// top is the list's top. It stays hidden until the list is long enough.
class ListSideSlider : public QObject
{
    Q_OBJECT
public:
    // Gives the view a scroll bar of its own and a hidden slider coupled to
    // it, both children of the owner; row() holds the view and the slider.
    ListSideSlider(QListView* view, QWidget* owner);

    QSlider* slider() const { return m_slider; }
    QScrollBar* scrollBar() const { return m_scrollBar; }
    QHBoxLayout* row() const { return m_row; }

    // Shows the slider for a list of `rows` rows of `rowHeight` pixels when
    // it has more rows than fit without it.
    void fit(int rows, int rowHeight);

public slots:
    void setScrollValue(int value);
    void setListViewValue(int value);

private:
    QListView* m_view;
    QSlider* m_slider;
    QScrollBar* m_scrollBar;
    QHBoxLayout* m_row;
};
