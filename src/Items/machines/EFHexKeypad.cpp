#include "EFHexKeypad.h"

#include "KMForm.h"
#include "RuntimeGlobals.h"
#include "WindowsStyle.h"

#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QPointer<EFHexKeypad> &sharedKeypad()
{
    static QPointer<EFHexKeypad> keypad;
    return keypad;
}

} // namespace

EFHexKeypad *EFHexKeypad::shared()
{
    return sharedKeypad();
}

void EFHexKeypad::setShared(EFHexKeypad *keypad)
{
    sharedKeypad() = keypad;
}

EFHexKeypad::EFHexKeypad(QWidget *parent) : QDialog(parent, Qt::SubWindow | Qt::FramelessWindowHint)
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(grid);
    const QString digits = QStringLiteral("1234567890ABCDEF");
    const bool greenOnBlue = getHMIDeviceType() == 13;
    for (int i = 0; i < digits.size(); ++i) {
        auto *b = new QToolButton(this);
        b->setText(digits.mid(i, 1));
        if (greenOnBlue) {
            QPalette p = b->palette();
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                p.setColor(g, QPalette::ButtonText, QColor(0, 255, 0));
            p.setColor(QPalette::Button, QColor(15, 15, 70));
            b->setPalette(p);
        }
        grid->addWidget(b, i / 4, i % 4);
        buttons << b;
    }
    auto *esc = new QToolButton(this);
    esc->setText(QStringLiteral("ESC"));
    grid->addWidget(esc, 4, 0, 1, 2);
    auto *enter = new QToolButton(this);
    enter->setText(QStringLiteral("Enter"));
    grid->addWidget(enter, 4, 2, 1, 2);
    buttons << esc << enter;
    for (QToolButton *b : qAsConst(buttons)) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(b, &QToolButton::clicked, this, &EFHexKeypad::slot_toolButton_clicked);
    }
    QFont f(QFontDatabase().font(QStringLiteral("simsun"), QString(), 28).family(), 28);
    setFont(f);
    resize(320, 240);
    if (QStyle *style = getWindowsStyle()) {
        for (QWidget *w : findChildren<QWidget *>())
            w->setStyle(style);
    }
    hide();
}

QToolButton *EFHexKeypad::button(const QString &text) const
{
    for (QToolButton *b : buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

void EFHexKeypad::attach(QObject *item)
{
    target = item;
    if (!item)
        return;
    const bool blocked = item->blockSignals(true);
    for (QToolButton *b : qAsConst(buttons))
        b->setEnabled(true);
    item->blockSignals(blocked);
}

void EFHexKeypad::slot_toolButton_clicked()
{
    auto *b = qobject_cast<QToolButton *>(sender());
    if (!b || !target)
        return;
    if (b->text() == QLatin1String("Enter")) {
        target->setProperty("keyPadResult", 1);
        accept();
    } else if (b->text() == QLatin1String("ESC")) {
        target->setProperty("keyPadResult", 0);
        reject();
    } else {
        target->setProperty("cellText", b->text());
    }
}

void EFHexKeypad::showEvent(QShowEvent *event)
{
    auto *view = qobject_cast<QGraphicsView *>(parentWidget());
    const QSize area = view ? view->viewport()->size() : (parentWidget() ? parentWidget()->size() : size());
    if (auto *grid = qobject_cast<KMForm *>(target.data())) {
        const int side = int(qMin(area.width(), area.height()) * 2 / 5.0);
        setFixedSize(side, side);
        const QRectF cell = grid->cursorCellSceneRect();
        QPoint at = view ? view->mapFromScene(cell.topLeft()) : cell.topLeft().toPoint();
        int left = at.x() + qRound(cell.width());
        int top = at.y() + qRound(cell.height());
        if (left + side > area.width())
            left = left - side - qRound(cell.width());
        if (top + side > area.height())
            top = top - side - qRound(cell.height());
        move(left, top);
    } else if (auto *item = qobject_cast<AbstractItem *>(target.data())) {
        const QRectF g = item->geometry();
        setFixedSize(g.size().toSize());
        const QPointF scenePos = item->scenePos() + g.topLeft();
        move(view ? view->mapFromScene(scenePos) : scenePos.toPoint());
    }
    QDialog::showEvent(event);
}

void EFHexKeypad::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && target) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
