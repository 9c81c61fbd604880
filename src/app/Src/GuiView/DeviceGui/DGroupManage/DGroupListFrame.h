#pragma once

#include <QList>

class ListSideSlider;
class QAbstractItemDelegate;
class QAbstractItemModel;
class QHBoxLayout;
class QIcon;
class QLabel;
class QListView;
class QPushButton;
class QString;
class QWidget;

// The parts the group member, device and transfer lists are built of, in
// the screen's proportions: the caption row with its buttons above the
// list view and the view's side slider.
class DGroupListFrame
{
public:
    // The factor the list's icons are drawn smaller by on a tall screen.
    static double iconScale();
    // The picture at `path`, drawn `scale` times its size.
    static QIcon scaledIcon(const QString& path, double scale);
    // The caption label: the screen's width, a twentieth of its height, in
    // the list caption's style, and with `withFont` its font too.
    static QLabel* caption(QWidget* owner, bool withFont);
    // The search button with the black magnifier, as high as the caption.
    static QPushButton* searchButton(QWidget* owner, double iconScale);
    // The widgets side by side, without margins or spacing.
    static QHBoxLayout* row(const QList<QWidget*>& widgets);
    // The list view showing `model` through `delegate`: no scroll bars of
    // its own, the list style, fonts of `pixelSize`, scrolled by dragging.
    static QListView* listView(QWidget* owner, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                               int pixelSize);
    // The owner's layout: `top` above the view and its side slider.
    static void stack(QWidget* owner, QHBoxLayout* top, ListSideSlider* side);
};
