#include "DGroupListFrame.h"

#include "ImageConstants.h"
#include "ListSideSlider.h"
#include "ScreenPara.h"
#include "StyleConstants.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScroller>
#include <QTimerEvent>
#include <QVBoxLayout>

DGroupListFrame::DGroupListFrame(QWidget* owner, QAbstractItemModel* model, QAbstractItemDelegate* delegate,
                                 int pixelSize, bool captionFont)
    : QWidget(owner), m_iconScale(screenIconScale()), m_rowHeight(ScreenPara::instance()->scaleFactor() * 60)
{
    ScreenPara* screen = ScreenPara::instance();
    const int H = screen->screenHeight();
    const int W = screen->screenWidth();

    m_title = new QLabel(this);
    m_title->setFixedSize(W, int(H * 0.05));
    m_title->setContentsMargins(int(W * 0.03), 0, 0, 0);
    m_title->setStyleSheet(QSS_LIST_CAPTION.sheet());
    if (captionFont) {
        QFont font = m_title->font();
        font.setPixelSize(QSS_LIST_CAPTION.pixelSize());
        m_title->setFont(font);
    }

    m_searchButton = new QPushButton(this);
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton->setIcon(scaledIcon(IMG_SEARCH_BLACK, m_iconScale));
    m_searchButton->setIconSize(QSize(int(H * 0.03), int(H * 0.03)));
    m_searchButton->setFixedHeight(int(H * 0.05));
    m_searchButton->setStyleSheet(QSS_LIST_SEARCH_BUTTON.sheet());

    m_caption = new QHBoxLayout;
    m_caption->setContentsMargins(0, 0, 0, 0);
    m_caption->setSpacing(0);
    m_caption->addWidget(m_title);
    m_caption->addWidget(m_searchButton);

    m_view = new QListView(this);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setStyleSheet(QSS_LIST_VIEW.sheet());
    QFont font = m_view->font();
    font.setPixelSize(pixelSize);
    m_view->setFont(font);
    m_view->setSelectionRectVisible(true);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(m_view, QScroller::LeftMouseButtonGesture);
    m_view->setModel(model);
    m_view->setItemDelegate(delegate);
    m_side = new ListSideSlider(m_view, this);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(m_caption);
    box->addLayout(m_side->row());

    auto* fill = new QVBoxLayout(owner);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    fill->addWidget(this);
}

void DGroupListFrame::addCaptionButton(QPushButton* button)
{
    m_caption->addWidget(button);
}

QSlider* DGroupListFrame::slider() const { return m_side->slider(); }
QScrollBar* DGroupListFrame::scrollBar() const { return m_side->scrollBar(); }

void DGroupListFrame::setSearching(bool on, const QString& clearText)
{
    const int W = ScreenPara::instance()->screenWidth();
    m_searchButton->setFixedWidth(int(W * (on ? 0.3 : 0.15) * m_iconScale));
    m_searchButton->setText(on ? clearText : QString());
}

double DGroupListFrame::screenIconScale()
{
    const int k = ScreenPara::instance()->screenHeight() / 568;
    return k > 1 ? k / 1.6 : 1.0;
}

bool DGroupListFrame::endStartTimer(QObject* owner, int* timerId, QTimerEvent* event)
{
    if (event->timerId() != *timerId)
        return false;
    owner->killTimer(*timerId);
    *timerId = 0;
    return true;
}

QIcon DGroupListFrame::scaledIcon(const QString& path, double scale)
{
    QPixmap pixmap(path);
    pixmap.setDevicePixelRatio(1.0 / scale);
    return QIcon(pixmap);
}

QMenu* DGroupListFrame::rowMenu(const QStringList& entries)
{
    auto* menu = new QMenu;
    const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
    menu->setStyleSheet(QStringLiteral("QMenu{background: #3f3f3f; margin: %4px;}"
                                       "QMenu::item{background: #3f3f3f; color: white; margin: %2px;"
                                       " margin-right: %3px; font: %1px \"Microsoft YaHei\";}")
                            .arg(s * 16)
                            .arg(s * 15)
                            .arg(s * 36)
                            .arg(s == 1 ? 1 : int(s * 8)));
    for (const QString& text : entries)
        menu->addAction(new QAction(text, menu));
    return menu;
}
