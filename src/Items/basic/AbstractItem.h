#pragma once

#include "ItemFonts.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsSimpleTextItem>
#include <QObject>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <QVariant>


// Base of the self-painted screen items: a QObject for signals, slots and
// properties, and a simple text item in the scene. Carries the bound tag,
// the operator right, the item rectangle and the per-language fonts.
class AbstractItem : public QObject, public QGraphicsSimpleTextItem
{
    Q_OBJECT
    Q_PROPERTY(QGraphicsItem *parent READ parentGraphicsItem WRITE setParentItem NOTIFY parentChanged)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(QPointF pos READ pos WRITE setPos)
    Q_PROPERTY(qreal x READ x WRITE setX NOTIFY xChanged)
    Q_PROPERTY(qreal y READ y WRITE setY NOTIFY yChanged)
    Q_PROPERTY(qreal z READ zValue WRITE setZValue NOTIFY zChanged)
    Q_PROPERTY(qreal rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(qreal scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(QPointF transformOriginPoint READ transformOriginPoint WRITE setTransformOriginPoint)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)
    Q_PROPERTY(QRectF geometry READ geometry WRITE setGeometry)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString toolTip READ toolTip WRITE setToolTip)
    Q_PROPERTY(QTransform transform READ transform WRITE combineTransform)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int authorizationId READ authorizationId WRITE setAuthorizationId)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QByteArray i18nFonts READ i18nFonts WRITE setI18nFonts)

public:
    explicit AbstractItem(QGraphicsItem *parent = nullptr);
    ~AbstractItem() override;

    QGraphicsItem *parentGraphicsItem() const { return parentItem(); }
    QRectF geometry() const { return m_geometry; }
    int geometryWidth() const { return m_geometryWidth; }
    int geometryHeight() const { return m_geometryHeight; }
    int tagId() const { return m_tagId; }
    void setTagId(int id) { m_tagId = id; }
    int authorizationId() const { return m_authorizationId; }
    void setAuthorizationId(int id) { m_authorizationId = id; }
    QByteArray i18nFonts() const { return m_fonts.i18nFonts(); }
    void combineTransform(const QTransform &t) { setTransform(t, true); }

    virtual void setGeometry(const QRectF &r);
    virtual QFont font() const;
    virtual void setFont(const QFont &f);
    virtual void setI18nFonts(const QByteArray &data);
    QRectF boundingRect() const override;
    bool contains(const QPointF &p) const override;
    QPainterPath shape() const override;
    // Asked before the key navigation moves the focus away with an arrow
    // key; true keeps the key for the item.
    virtual bool handlesArrowKey(bool forward) const;

    // True when the item lies in a scene that is not shown.
    bool inInactiveScene() const;
    // The operator right test before acting on a press, key or command.
    bool operatorAllowed() const;

signals:
    void activate();
    void deactivate();
    void parentChanged();
    void opacityChanged();
    void visibleChanged();
    void enabledChanged();
    void xChanged();
    void yChanged();
    void zChanged();
    void rotationChanged();
    void scaleChanged();
    void fontChanged();

public slots:
    virtual void slot_tagValueChanged(const QVariant &v, int state);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    // Drops every connection from the sender of the running slot to this item.
    void stopListeningToSender();

    QRectF m_geometry;
    int m_geometryWidth = 0;
    int m_geometryHeight = 0;
    int m_tagId = -1;
    int m_authorizationId = -1;
    bool m_activating = false;
    ItemFonts m_fonts;
};
