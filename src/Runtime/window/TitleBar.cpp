/*
 * Builds a title strip out of child items: a coloured rectangle, a text and a close button with a
 * built-in icon. A click on the button reaches slot_closeRequested, which emits closeRequested;
 * the strip closes nothing itself and leaves that to whoever is connected. clickCloseButtonAt
 * enters the same path from a position instead of a mouse event.
 */
#include "TitleBar.h"

#include "AlarmButton.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QPixmap>

namespace {

// A close symbol: a white cross on a red disc.
const char *const closeXpm[] = {
    "24 24 3 1",
    "  c None",
    ". c #D03030",
    "x c #FFFFFF",
    "       ..........       ",
    "     ..............     ",
    "    ................    ",
    "   ..................   ",
    "  ....................  ",
    " ...xx............xx... ",
    " ...xxx..........xxx... ",
    ".....xxx........xxx.....",
    "......xxx......xxx......",
    ".......xxx....xxx.......",
    "........xxx..xxx........",
    ".........xxxxxx.........",
    "..........xxxx..........",
    ".........xxxxxx.........",
    "........xxx..xxx........",
    ".......xxx....xxx.......",
    "......xxx......xxx......",
    ".....xxx........xxx.....",
    " ...xxx..........xxx... ",
    " ...xx............xx... ",
    "  ....................  ",
    "   ..................   ",
    "     ..............     ",
    "       ..........       ",
};

} // namespace

TitleBar::TitleBar(QGraphicsItem *parent) : QGraphicsWidget(parent)
{
    // The child items get the bar as their parent item, which places them in its coordinates and
    // deletes them with it.
    background = new QGraphicsRectItem(0, 0, 240, 36, this);
    background->setBrush(QColor(58, 135, 255));
    titleText = new QGraphicsTextItem(QStringLiteral("title"), this);
    titleText->setDefaultTextColor(Qt::black);
    titleText->setPos(3, 3);
    closeButton = new AlarmButton(this);
    closeButton->setWidth(32);
    closeButton->setHeight(32);
    closeButton->setIconSize(QSizeF(32, 32));
    closeButton->setIcon(QIcon(QPixmap(closeXpm)));
    closeButton->setEnabled(true);
    closeButton->setPos(240 - 16, 16 + 1);
    setAcceptedMouseButtons(Qt::LeftButton);
    setFocusPolicy(Qt::StrongFocus);
    setFlags(flags() | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable);
    setAcceptHoverEvents(true);
    connect(closeButton, SIGNAL(clicked()), this, SLOT(slot_closeRequested()));
}

void TitleBar::resizeBar(int w, int h)
{
    const int b = int(closeButton->boundingRect().width());
    background->setRect(0, 0, w - b - 1, h);
    // With w = 240 and h = 34 the side is 32 and the button goes to (224, 17), the same size and
    // place the constructor gives it.
    const int side = h - 2;
    closeButton->setWidth(side);
    closeButton->setHeight(side);
    closeButton->setIconSize(QSizeF(side, side));
    closeButton->setPos(w - side / 2, side / 2 + 1);
    resize(w, h);
}

void TitleBar::clickCloseButtonAt(const QPointF &pos)
{
    // A hidden button takes no clicks by position either, so hideCloseButton turns off this way of
    // closing too.
    if (!closeButton->isVisible())
        return;
    // boundingRect() is in the button's own coordinates, so the position is mapped there before
    // the test.
    const QPointF at = closeButton->mapFromItem(this, pos);
    if (closeButton->boundingRect().contains(at))
        emit closeButton->clicked();
}

void TitleBar::setTitle(const QString &text)
{
    titleText->setPlainText(text);
}

void TitleBar::hideCloseButton()
{
    closeButton->hide();
}

void TitleBar::slot_closeRequested()
{
    emit closeRequested();
}
