/*
 * Declares the settings, derived scale and caches of a dial item. Property setters store a setting
 * and request a redraw, and computeScale() turns range, limits and style into the angles,
 * fractions, colours and label texts that the face is drawn from. labels(), startAngle() and
 * span() read those derived members, so after a setting changes they give the former scale until
 * the next paint or a direct computeScale() call.
 */
#pragma once

#include "AbstractItem.h"
#include "LayerCache.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QStringList>

class QPixmap;

// Round dial for one tag value: scale with ticks and labels, error,
// warning and normal bands, unit, title and the value as a number, in
// one of four styles. The face is cached in a pixmap.
class Gauge : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double lowError READ lowError WRITE setLowError)
    Q_PROPERTY(double lowWarning READ lowWarning WRITE setLowWarning)
    Q_PROPERTY(double highWarning READ highWarning WRITE setHighWarning)
    Q_PROPERTY(double highError READ highError WRITE setHighError)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int showMarks READ showMarks WRITE setShowMarks)
    Q_PROPERTY(QColor normalColor READ normalColor WRITE setNormalColor)
    Q_PROPERTY(QColor warningColor READ warningColor WRITE setWarningColor)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)
    Q_PROPERTY(QString label READ label WRITE setLabel)
    Q_PROPERTY(QString unitLabel READ unitLabel WRITE setUnitLabel)
    Q_PROPERTY(QFont digitFont READ digitFont WRITE setDigitFont)
    Q_PROPERTY(QFont valueFont READ valueFont WRITE setValueFont)
    Q_PROPERTY(QByteArray digitI8nFonts READ digitI8nFonts WRITE setDigitI8nFonts)
    Q_PROPERTY(QByteArray valueI8nFonts READ valueI8nFonts WRITE setValueI8nFonts)
    Q_PROPERTY(int styleType READ styleType WRITE setStyleType)
    Q_PROPERTY(QPen pen READ pen WRITE setPen)
    Q_PROPERTY(QBrush brush READ brush WRITE setBrush)

public:
    explicit Gauge(QGraphicsItem *parent = nullptr);

    // The cached face is drawn with them: a change rebuilds it.
    void setPen(const QPen &pen);
    void setBrush(const QBrush &brush);
    // Releases the face pixmap, which the item owns through a raw pointer.
    ~Gauge() override;

    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool b);
    // May lie outside the range between setValue() and the next paint, which clamps it.
    double value() const { return m_value; }
    double minValue() const { return m_minValue; }
    void setMinValue(double v);
    double maxValue() const { return m_maxValue; }
    // Passing the stored minimum back marks the maximum as the end that changes.
    void setMaxValue(double v) { setRange(m_minValue, v); }
    double lowError() const { return m_lowError; }
    void setLowError(double v);
    double lowWarning() const { return m_lowWarning; }
    void setLowWarning(double v);
    double highWarning() const { return m_highWarning; }
    void setHighWarning(double v);
    double highError() const { return m_highError; }
    void setHighError(double v);
    int showMarks() const { return m_showMarks; }
    void setShowMarks(int v);
    QColor normalColor() const { return m_normalColor; }
    void setNormalColor(const QColor &c);
    QColor warningColor() const { return m_warningColor; }
    void setWarningColor(const QColor &c);
    QColor errorColor() const { return m_errorColor; }
    void setErrorColor(const QColor &c);
    QString label() const { return m_label; }
    void setLabel(const QString &s);
    QString unitLabel() const { return m_unitLabel; }
    void setUnitLabel(const QString &s);
    QFont digitFont() const;
    void setDigitFont(const QFont &f);
    QFont valueFont() const;
    void setValueFont(const QFont &f);
    QByteArray digitI8nFonts() const { return m_digitI8nFonts; }
    void setDigitI8nFonts(const QByteArray &data);
    QByteArray valueI8nFonts() const { return m_valueI8nFonts; }
    void setValueI8nFonts(const QByteArray &data);
    int styleType() const { return m_styleType; }
    void setStyleType(int t);

    // Moves one end per call, the minimum first. On 0 to 320, setRange(10, 50) gives 10 to 320,
    // and the same call again gives 10 to 50.
    void setRange(double newMin, double newMax);
    // Refreshes the derived scale without drawing and leaves the dirty flag alone, so the face is
    // still rebuilt at the next paint.
    void computeScale();
    QStringList labels() const { return m_labels; }
    double startAngle() const { return m_start; }
    double span() const { return m_span; }
    // Whether the last rendering drew the title.
    bool titleDrawn() const { return m_titleDrawn; }

    // Decodes a per-language font set (a version 11 data stream).
    static QMap<QString, QFont> decodeFonts(const QByteArray &data);
    static QByteArray encodeFonts(const QMap<QString, QFont> &fonts);

    int type() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // Emitted by setValue() when the number differs from the stored one, unless the last tag
    // update came with state 3.
    void change();

public slots:
    void setValue(double v);
    void slot_tagValueChanged(const QVariant &v, int state) override;

private:
    // Marks the face for rebuilding, drops the layers and schedules a repaint.
    void dirty();
    // Reads the results of computeScale(), which must have run for the current settings.
    void renderBackground();
    int styleKind() const;

    bool m_isTransparent = false;
    double m_value = 0;
    // The defaults rise from minimum through the limits to maximum, which gives five bands of
    // positive width.
    double m_minValue = 0;
    double m_lowError = 10;
    double m_lowWarning = 20;
    double m_highWarning = 300;
    double m_highError = 310;
    double m_maxValue = 320;
    int m_showMarks = 2;
    QColor m_normalColor = Qt::green;
    QColor m_warningColor = Qt::yellow;
    QColor m_errorColor = Qt::red;
    QString m_label;
    QString m_unitLabel;
    QFont m_digitFont;
    QFont m_valueFont;
    // The font sets as they were written, beside the decoded maps below that the font getters
    // search by language family.
    QByteArray m_digitI8nFonts;
    QByteArray m_valueI8nFonts;
    QMap<QString, QFont> m_digitFonts;
    QMap<QString, QFont> m_valueFonts;
    // Kept as written, even outside 0 to 3; drawing goes through styleKind().
    int m_styleType = 0;

    // Positions of minimum, low error, low warning, high warning, high error and maximum, each as
    // a share of the range. The colour with the same index fills the band that ends there.
    double m_fractions[6] = {};
    QColor m_colours[6];
    QStringList m_labels;
    // Start in degrees counterclockwise from three o'clock; the span is swept clockwise from it.
    double m_start = 210;
    double m_span = 240;
    int m_labelCount = 9;
    // Owned here; paint() deletes and replaces it when the size changes or the face is dirty.
    QPixmap *m_background = nullptr;
    // Value text (by value), needle (by angle) and hub as blitted layers.
    LayerCache m_textLayers;
    // Keyed by the bits of the rotation; used by styles 0 and 2 only, since the others draw their
    // needle directly.
    LayerCache m_needleLayers;
    LayerCache m_hubLayer;
    // Starts true so that the first paint builds the scale and face.
    bool m_dirty = true;
    // Set by setMinValue() and used up by the next paint, which puts the value at the minimum.
    bool m_minimumJustSet = false;
    // Holds back change() while set; each tag update handled outside an inactive scene sets it
    // anew.
    bool m_quiet = false;
    bool m_titleDrawn = false;
};
