#pragma once

#include "AbstractItem.h"

#include <QPixmap>

// Shows a QR Code symbol of a constant text or of a tag's value, black on
// white, centred in a square of the item's shorter side. The symbol is
// kept as a picture of the item's size and rebuilt when the text, a
// property or the size changes.
class QRCode : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QString QRCodeString READ QRCodeString WRITE setQRCodeString)
    Q_PROPERTY(int QRCodeVersion READ QRCodeVersion WRITE setQRCodeVersion)
    Q_PROPERTY(int QRCodeLevel READ QRCodeLevel WRITE setQRCodeLevel)
    Q_PROPERTY(int QRCodeBorderWidth READ QRCodeBorderWidth WRITE setQRCodeBorderWidth)
    Q_PROPERTY(bool QRCodeUseConstantText READ QRCodeUseConstantText WRITE setQRCodeUseConstantText)

public:
    explicit QRCode(QGraphicsItem *parent = nullptr);

    QString QRCodeString() const { return m_string; }
    void setQRCodeString(const QString &s);
    int QRCodeVersion() const { return m_version; }
    void setQRCodeVersion(int v);
    int QRCodeLevel() const { return m_level; }
    void setQRCodeLevel(int l);
    int QRCodeBorderWidth() const { return m_border; }
    void setQRCodeBorderWidth(int b);
    bool QRCodeUseConstantText() const { return m_useConstant; }
    void setQRCodeUseConstantText(bool on);

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The symbol picture of `text` at the item's settings: one pixel per
    // module with the border; null when the text cannot be encoded.
    QImage symbolImage(const QString &text) const;

public slots:
    void slot_tagValueChanged(const QVariant &value, int state) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString currentText() const;
    QRect pixelRect() const;
    void rebuild(const QSize &size);
    void markStale();

    QPixmap m_picture;
    bool m_stale = false;
    QString m_string;
    int m_version = 0;
    int m_level = 3;
    int m_border = 1;
    bool m_useConstant = true;
    QString m_lastText;
};
