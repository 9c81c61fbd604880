#pragma once

#include <QGraphicsWidget>

class AlarmButton;
class QGraphicsRectItem;
class QGraphicsTextItem;

// The title strip of a titled screen, with its close button.
class TitleBar : public QGraphicsWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QGraphicsItem *parent = nullptr);

    void resizeBar(int width, int height);
    // Clicks the close button when `pos` (bar coordinates) lies on it.
    void clickCloseButtonAt(const QPointF &pos);
    void setTitle(const QString &text);
    void hideCloseButton();
    QGraphicsTextItem *textItem() const { return titleText; }
    AlarmButton *button() const { return closeButton; }
    QGraphicsRectItem *face() const { return background; }

signals:
    void closeRequested();

public slots:
    void slot_closeRequested();

private:
    QGraphicsRectItem *background = nullptr;
    QGraphicsTextItem *titleText = nullptr;
    AlarmButton *closeButton = nullptr;
};
