#pragma once

#include "AbstractItem.h"

#include <QPixmap>

// An empty table grid of `rowNum` x `columnNum` equal cells drawn with one
// pen, kept as a picture of the item's size.
class SimpleForm : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(int columnNum READ columnNum WRITE setColumnNum)
    Q_PROPERTY(int rowNum READ rowNum WRITE setRowNum)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)

public:
    explicit SimpleForm(QGraphicsItem *parent = nullptr);

    int columnNum() const { return m_columnNum; }
    void setColumnNum(int n);
    int rowNum() const { return m_rowNum; }
    void setRowNum(int n);
    // The grid pen; the item animation flashes the form through these.
    Q_INVOKABLE QPen pen() const { return m_pen; }
    Q_INVOKABLE virtual void setPen(const QPen &pen);

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void renderGrid(QPixmap *picture) const;

private:
    bool m_stale = true;
    int m_columnNum = 4;
    int m_rowNum = 3;
    QPixmap m_picture;
    QPen m_pen{QBrush(Qt::black, Qt::SolidPattern), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin};
};
