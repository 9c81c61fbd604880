#pragma once

#include <QScrollBar>

// Scroll bar with large end buttons for touch panels. The orientation only
// picks the style sheet; the scroll area sets the real one.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);
    QSize sizeHint() const override;
};
