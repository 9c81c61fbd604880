#pragma once

#include <QGraphicsItem>
#include <QObject>

// A key of an operator panel's keypad drawn on the device frame: bevelled
// face, label, LED and a pressed look.
class KeyItem : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)
    Q_PROPERTY(bool useGlobalAssignment READ useGlobalAssignment WRITE setUseGlobalAssignment)
    Q_PROPERTY(int authorizationId READ authorizationId WRITE setAuthorizationId)
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)
    Q_PROPERTY(int bitPos READ bitPos WRITE setBitPos)
    Q_PROPERTY(bool hasFunc READ hasFunc WRITE setHasFunc)
    Q_PROPERTY(bool hasLED READ hasLED WRITE setHasLED)
    Q_PROPERTY(QString keyText READ keyText WRITE setKeyText)
    Q_PROPERTY(QString displayText READ displayText)
public:
    KeyItem(const QString &displayText, const QString &keyText, int keyCode, bool clickable,
            QGraphicsItem *parent = nullptr);

    bool useGlobalAssignment() const { return m_useGlobalAssignment; }
    void setUseGlobalAssignment(bool on);
    int authorizationId() const { return m_authorizationId; }
    void setAuthorizationId(int id) { m_authorizationId = id; }
    int tagId() const { return m_tagId; }
    void setTagId(int id) { m_tagId = id; }
    int bitPos() const { return m_bitPos; }
    void setBitPos(int bit) { m_bitPos = bit; }
    bool hasFunc() const { return m_hasFunc; }
    void setHasFunc(bool on) { m_hasFunc = on; }
    bool hasLED() const { return m_hasLED; }
    void setHasLED(bool on) { m_hasLED = on; }
    QString keyText() const { return m_keyText; }
    void setKeyText(const QString &text) { m_keyText = text; }
    QString displayText() const { return m_displayText; }
    int keyCode() const { return m_keyCode; }
    bool isPressed() const { return m_pressed; }
    bool isClickable() const { return m_clickable; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    int type() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    QColor faceColor() const;
    void paintLabel(QPainter *painter, int inner) const;

    bool m_pressed = false;
    bool m_clickable;
    QString m_displayText;
    QString m_keyText;
    bool m_hasLED = true;
    bool m_useGlobalAssignment = false;
    int m_authorizationId = -1;
    int m_tagId = -1;
    int m_bitPos = 0;
    bool m_hasFunc = false;
    int m_keyCode;
};
