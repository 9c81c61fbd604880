#pragma once

#include "AbstractItem.h"
#include "LayerCache.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPalette>
#include <QPen>
#include <QHash>
#include <QImage>
#include <QVector>

class QStyle;
class QStyleOptionProgressBar;

// Progress bar showing an integer tag value, drawn by the "windows" style,
// with a text pattern of "%p" (percent), "%v" (value) and "%m" (steps).
class ProgressBarItem : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(QString format READ format WRITE setFormat)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
    Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
    Q_PROPERTY(bool textVisible READ isTextVisible WRITE setTextVisible)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int value READ value WRITE setValue)

public:
    explicit ProgressBarItem(QGraphicsItem *parent = nullptr);

    QString format() const { return m_format; }
    void setFormat(const QString &f);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    Qt::Orientation orientation() const { return m_orientation; }
    void setOrientation(Qt::Orientation o);
    bool invertedAppearance() const { return m_invertedAppearance; }
    void setInvertedAppearance(bool b);
    bool isTextVisible() const { return m_textVisible; }
    void setTextVisible(bool b) { m_textVisible = b; }
    int maximum() const { return m_maximum; }
    int minimum() const { return m_minimum; }
    int value() const { return m_value; }
    QString text() const;

    static QStyle *progressBarStyle();

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void valueChanged(int value);

public slots:
    void setValue(int v);
    void setMinimum(int m) { setRange(m, m_maximum); }
    void setMaximum(int m) { setRange(m_minimum, m); }
    void setRange(int min, int max);
    void slot_tagValueChanged(const QVariant &v, int state) override;

private:
    QString m_format = QStringLiteral("%p%");
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::Orientation m_orientation = Qt::Horizontal;
    bool m_invertedAppearance = false;
    bool m_textVisible = true;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_value = 50;

    // What the kept layers were drawn with; any change drops them.
    struct PaintState
    {
        QPen pen;
        QBrush brush;
        QFont font;
        // The style measures the label with these; equal when they share
        // one font.
        QFontMetrics metrics{QFont()};
        int state = -1;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::Alignment alignment;
        bool inverted = false;
        bool textVisible = true;
        int minimum = 0;
        int maximum = 0;
        QWidget *widget = nullptr;
        QRect rect;
        bool operator==(const PaintState &o) const;
    };
    void paintGroove(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect, QWidget *widget);
    void paintChunks(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect, const QRect &filled,
                     int unit, QWidget *widget);
    void paintLabel(QPainter *painter, const QStyleOptionProgressBar &o, const QRect &rect, QWidget *widget);
    // How the style draws the label's text in the kept state.
    enum { PlainText, DitheredText, EtchedText };
    int disabledText(const QStyleOptionProgressBar &o, QWidget *widget);
    int m_disabledText = -1;
    struct Composed;
    const Composed *composed(QPainter *painter, const QStyleOptionProgressBar &o, const QVector<QRect> &rects,
                             const QRect &filled, int unit, QWidget *widget);
    Composed compose(QPainter *painter, const QStyleOptionProgressBar &o, const QVector<QRect> &rects,
                     const QRect &filled, int unit, QWidget *widget);
    static bool halfFull(const QStyleOptionProgressBar &o);

    PaintState m_paintState;
    qint64 m_basePaletteKey = 0;
    QRgb m_textColour = 0;
    QRgb m_windowColour = 0;
    QPalette m_palette;
    LayerCache m_layers;
    // Label texts, two drawings for an etched or shadowed one.
    LayerCache m_textLayers{2 * LayerCache::DefaultCapacity};
    // Groove, contents and label rectangles by text.
    QHash<QString, QVector<QRect>> m_rects;

public:
    // A whole bar as one opaque image: its text, the part the chunks fill
    // and whether the text is on the highlight.
    struct ComposedKey
    {
        QString text;
        QRect filled;
        bool half;
        bool operator==(const ComposedKey &o) const { return text == o.text && filled == o.filled && half == o.half; }
    };

private:
    // The groove with its chunks, and the label where it lies on them;
    // a null image where the bar cannot be composed (see compose).
    struct Composed
    {
        QImage image;
        bool withLabel = false;
    };
    QHash<ComposedKey, Composed> m_composed;
    qint64 m_composedPixels = 0;
};

uint qHash(const ProgressBarItem::ComposedKey &key, uint seed = 0);
