#include "DGroupListFrame.h"

#include "ImageConstants.h"
#include "ListSideSlider.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScroller>
#include <QVBoxLayout>

double DGroupListFrame::iconScale()
{
    const int k = ScreenPara::instance()->screenHeight() / 568;
    return k > 1 ? k / 1.6 : 1.0;
}

QIcon DGroupListFrame::scaledIcon(const QString& path, double scale)
{
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(1.0 / scale);
    return QIcon(pixmap);
}

QLabel* DGroupListFrame::caption(QWidget* owner, bool withFont)
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();
    auto* title = new QLabel(owner);
    title->setFixedSize(W, int(H * 0.05));
    title->setContentsMargins(int(W * 0.03), 0, 0, 0);
    title->setStyleSheet(QSS_LIST_CAPTION.sheet());
    if (withFont) {
        QFont font = title->font();
        font.setPixelSize(QSS_LIST_CAPTION.pixelSize());
        title->setFont(font);
    }
    return title;
}

QPushButton* DGroupListFrame::searchButton(QWidget* owner, double iconScale)
{
    const int H = ScreenPara::instance()->screenHeight();
    auto* button = new QPushButton(owner);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(scaledIcon(IMG_SEARCH_BLACK, iconScale));
    button->setIconSize(QSize(int(H * 0.03), int(H * 0.03)));
    button->setFixedHeight(int(H * 0.05));
    button->setStyleSheet(QSS_LIST_SEARCH_BUTTON.sheet());
    return button;
}

QHBoxLayout* DGroupListFrame::row(const QList<QWidget*>& widgets)
{
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    for (QWidget* w : widgets)
        top->addWidget(w);
    return top;
}

QListView* DGroupListFrame::listView(QWidget* owner, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                     int pixelSize)
{
    auto* view = new QListView(owner);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QSS_LIST_VIEW.sheet());
    QFont font = view->font();
    font.setPixelSize(pixelSize);
    view->setFont(font);
    view->setSelectionRectVisible(true);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(view, QScroller::LeftMouseButtonGesture);
    view->setModel(model);
    view->setItemDelegate(delegate);
    return view;
}

void DGroupListFrame::stack(QWidget* owner, QHBoxLayout* top, ListSideSlider* side)
{
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(top);
    box->addLayout(side->row());
}
