/*
 * Builds a row from five labels that start hidden and appear when their setter is first called.
 * The setter names do not follow the positions: setRightText fills the bold first line, while
 * setTitle and setDescription fill the left and right grey texts below it. Each grey text setter
 * shares out the second line again through applyLineWidths. Right click and long press both open
 * m_menu, which exists only while setContextMenuItems has been given entries. Sizes are taken from
 * the ScreenPara screen size when a label is built or filled.
 */
#include "HandleButton.h"

#include "LongPressEvent.h"
#include "ScreenPara.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Scales a length given for a 568-high screen to the real one: units(12) is 24 at a height of
// 1136. Multiplying before the integer division keeps the steps between whole multiples.
int units(int n)
{
    return n * ScreenPara::instance()->screenHeight() / 568;
}
int widthPart(double f)
{
    return static_cast<int>(f * ScreenPara::instance()->screenWidth());
}
// Labels start hidden, and applyLineWidths relies on that to see which texts have been set. Plain
// text format makes markup in a name show literally.
QLabel* makeLabel(QWidget* parent, const QString& sheet)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setStyleSheet(sheet);
    l->hide();
    return l;
}
}

HandleButton::HandleButton(QWidget* parent)
    : GPushButton(parent)
{
    m_iconLabel = makeLabel(this, QString());
    m_iconLabel->setMargin(0);
    m_firstLine = makeLabel(this, QStringLiteral("font: bold %1px \"Microsoft YaHei\"; color:black; border:none;")
                                      .arg(units(12)));
    m_firstLine->setFixedWidth(widthPart(0.75));
    const QString grey = QStringLiteral("font: %1px \"Microsoft YaHei\"; color:#8c8c8c; border:none;").arg(units(11));
    m_leftLabel = makeLabel(this, grey);
    m_rightLabel = makeLabel(this, grey);
    m_statusLabel = makeLabel(this, QStringLiteral("border:none; border-radius:3px;"));

    auto* secondLine = new QHBoxLayout;
    secondLine->setAlignment(Qt::AlignLeft);
    secondLine->addWidget(m_leftLabel);
    secondLine->addWidget(m_rightLabel);
    auto* column = new QVBoxLayout;
    column->setAlignment(Qt::AlignLeft);
    column->addWidget(m_firstLine);
    column->addLayout(secondLine);
    auto* row = new QHBoxLayout(this);
    row->setAlignment(Qt::AlignLeft);
    row->addWidget(m_iconLabel);
    row->addLayout(column);
    row->addWidget(m_statusLabel);

    // A click on the row leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    m_longPress = new LongPressEvent(this);
    connect(m_longPress, &LongPressEvent::longPressEventTriggered, this, &HandleButton::on_longPressEventTriggered);
}

HandleButton::~HandleButton()
{
    // The menu is created without a parent, so the button has to dispose of it. The delayed
    // deleteLater keeps the menu alive if the button is destroyed while the menu's exec() is still
    // on the stack.
    if (m_menu) {
        QMenu* menu = m_menu;
        m_menu = nullptr;
        QTimer::singleShot(20, menu, &QObject::deleteLater);
    }
}

void HandleButton::setRightText(const QString& text)
{
    m_rightText = text;
    m_firstLine->setText(text);
    m_firstLine->show();
}

// Gives a lone grey text 80% of the screen width and splits a pair 40% to 30%: on a 400-wide
// screen 320, or 160 and 120. isHidden() looks at the label's own flag, so this also works before
// the row itself is on screen.
void HandleButton::applyLineWidths()
{
    if (m_leftLabel->isHidden() || m_rightLabel->isHidden()) {
        QLabel* shown = m_leftLabel->isHidden() ? m_rightLabel : m_leftLabel;
        shown->setFixedWidth(widthPart(0.8));
    } else {
        m_leftLabel->setFixedWidth(widthPart(0.4));
        m_rightLabel->setFixedWidth(widthPart(0.3));
    }
}

void HandleButton::setTitle(const QString& text)
{
    m_title = text;
    m_leftLabel->setText(text);
    // Show before sharing out the width: while still hidden, this label would be passed over and
    // the other one sized instead.
    m_leftLabel->show();
    applyLineWidths();
}

void HandleButton::setDescription(const QString& text)
{
    m_description = text;
    m_rightLabel->setText(text);
    m_rightLabel->show();
    applyLineWidths();
}

// Alternative split for a short left and a long right text: 72 and 288 on a 400-wide screen. Call
// it after setTitle and setDescription, since each of them puts the 40/30 split back.
void HandleButton::adjustTextWidths()
{
    if (m_rightLabel->isHidden()) {
        m_leftLabel->setFixedWidth(widthPart(0.8));
    } else {
        m_leftLabel->setFixedWidth(widthPart(0.18));
        m_rightLabel->setFixedWidth(widthPart(0.72));
    }
}

void HandleButton::setIconPixmap(const QPixmap& pixmap, int width, int height)
{
    m_pixmap = pixmap;
    // One non-zero value selects this branch and both are then applied, so pass width and height
    // together.
    if (width != 0 || height != 0) {
        m_iconLabel->setFixedHeight(height);
        m_iconLabel->setFixedWidth(width);
        m_iconLabel->setAutoFillBackground(true);
    } else {
        // The ratio scales the picture with the screen: at a height of 1136 it is 0.8, so a
        // 40-pixel image takes about 50. It is set on the member copy, which leaves the caller's
        // pixmap as it was.
        const qreal ratio = 908.8 / ScreenPara::instance()->screenHeight();
        m_pixmap.setDevicePixelRatio(ratio);
        m_iconLabel->setFixedSize(static_cast<int>(m_pixmap.width() / ratio),
                                  static_cast<int>(m_pixmap.height() / ratio));
    }
    m_iconLabel->setPixmap(m_pixmap);
    m_iconLabel->show();
}

void HandleButton::setStatusIcon(const QPixmap& pixmap)
{
    // Shares m_pixmap with setIconPixmap. That is harmless to the icon, because a QLabel keeps its
    // own copy of the pixmap it is given.
    m_pixmap = pixmap;
    const qreal ratio = 1249.6 / ScreenPara::instance()->screenHeight();
    m_pixmap.setDevicePixelRatio(ratio);
    // The label is 10% larger than the scaled picture, which leaves a small gap around the
    // left-aligned icon.
    m_statusLabel->setFixedSize(static_cast<int>(m_pixmap.width() / ratio * 1.1),
                                static_cast<int>(m_pixmap.height() / ratio * 1.1));
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusLabel->setPixmap(m_pixmap);
    m_statusLabel->show();
}

void HandleButton::setContentMargins(int left, int top, int right, int bottom)
{
    // The layout's own margins are cleared so that only the widget's contents margins count;
    // otherwise the two would add up.
    layout()->setContentsMargins(0, 0, 0, 0);
    setContentsMargins(left, top, right, bottom);
}

void HandleButton::setItemsEnabled(bool enabled)
{
    for (QLabel* l : {m_iconLabel, m_firstLine, m_leftLabel, m_rightLabel, m_statusLabel})
        l->setEnabled(enabled);
}

void HandleButton::setContextMenuItems(const QStringList& texts)
{
    // An empty list removes the menu. From then on a right click is ignored and a long press emits
    // contextMenuEventTriggered.
    if (texts.isEmpty()) {
        delete m_menu;
        m_menu = nullptr;
        return;
    }
    // An existing menu is emptied and reused, so its style and its single connection to
    // contextMenuTriggered stay and one choice is reported once.
    if (m_menu) {
        m_menu->clear();
    } else {
        m_menu = new QMenu;
        connect(m_menu, &QMenu::triggered, this, &HandleButton::contextMenuTriggered);
        // Whole steps only, at least 1: a height of 1136 gives 2 and a 28px font, while 480 would
        // give 0 and a font of no size without the qMax.
        const int s = qMax(1, ScreenPara::instance()->screenHeight() / 568);
        m_menu->setStyleSheet(QStringLiteral(
            "QMenu{background-color:#3f3f3f; margin:0px;}"
            "QMenu::item{background-color:#3f3f3f; margin:%1px; margin-right:%2px; color:white;"
            " font: %3px \"Microsoft YaHei\";}").arg(14 * s).arg(40 * s).arg(14 * s));
    }
    for (const QString& t : texts)
        m_menu->addAction(new QAction(t, this));
}

void HandleButton::contextMenuEvent(QContextMenuEvent* e)
{
    if (m_menu) {
        m_menu->exec(QCursor::pos());
        e->accept();
    } else {
        // Ignoring the event lets Qt offer it to the parent widget.
        e->ignore();
    }
}

// Unlike a right click, a long press without a menu is reported by a signal, so the owner can
// react in its own way.
void HandleButton::on_longPressEventTriggered()
{
    if (m_menu)
        m_menu->exec(QCursor::pos());
    else
        emit contextMenuEventTriggered();
}
