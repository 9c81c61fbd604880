#pragma once

#include "AlarmView.h"

// The alarm view as a small movable window with a title band and a close
// button; with autoDisplay it shows itself while alarms are there.
class AlarmWindow : public AlarmView
{
    Q_OBJECT
public:
    explicit AlarmWindow(QGraphicsItem *parent = nullptr);

    void paintWindowFrame(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void keyPressEvent(QKeyEvent *event) override;
};
