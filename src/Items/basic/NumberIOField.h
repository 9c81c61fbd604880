/*
 * Declares an editable item that keeps a number and its shown text side by side: m_value is the
 * number in the field's units, m_displayString what was last put on screen. The properties
 * configure mode, colours and decimals, and binding a tag fetches its limits. After that the tag
 * slot updates value and colour, while commitText() sends entries back. Several setters merely
 * store their argument, so a change of mode or decimals shows up with the next value displayed.
 */
#pragma once

#include "LineEditItem.h"

// Shows a numeric tag in decimal, hexadecimal or binary, coloured by the
// tag's limit state, and writes an entered number within the tag's limits.
class NumberIOField : public LineEditItem
{
    Q_OBJECT
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(ShowMode showMode READ showMode WRITE setShowMode)
    Q_PROPERTY(double value READ value WRITE display)
    Q_PROPERTY(int intValue READ intValue WRITE display)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(QColor upperLimitColor READ upperLimitColor WRITE setUpperLimitColor)
    Q_PROPERTY(QColor lowerLimitColor READ lowerLimitColor WRITE setLowerLimitColor)
    Q_PROPERTY(bool lcdDisplay READ lcdDisplay WRITE setLcdDisplay)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)
    Q_PROPERTY(bool useKeyboard READ useKeyboard WRITE setUseKeyboard)
    Q_PROPERTY(int keyboardId READ keyboardId WRITE setKeyboardId)
    // Binding the field to its tag loads the tag's limits.
    Q_PROPERTY(int tagId READ tagId WRITE setTagId)

public:
    // Input takes entries and keeps its own text, InOutput also follows the tag, and Output only
    // shows it. The numbers are property values, so they must stay stable.
    enum EditMode { Input = 0, InOutput = 1, Output = 2 };
    Q_ENUM(EditMode)
    enum ShowMode { Hex = 0, Dec = 1, Bin = 2 };
    Q_ENUM(ShowMode)

    explicit NumberIOField(QGraphicsItem *parent = nullptr);

    void setTagId(int id);

    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode m);
    ShowMode showMode() const { return m_showMode; }
    void setShowMode(ShowMode m) { m_showMode = m; }
    double value() const { return m_value; }
    int intValue() const;
    int decimals() const { return m_decimals; }
    // Limits already loaded keep the old scale until loadLimits() runs again.
    void setDecimals(int d) { m_decimals = d; }
    QColor upperLimitColor() const { return m_upperLimitColor; }
    void setUpperLimitColor(const QColor &c) { m_upperLimitColor = c; }
    QColor lowerLimitColor() const { return m_lowerLimitColor; }
    void setLowerLimitColor(const QColor &c) { m_lowerLimitColor = c; }
    bool lcdDisplay() const { return m_lcdDisplay; }
    void setLcdDisplay(bool on) { m_lcdDisplay = on; }
    bool initialized() const { return m_initialized; }
    void setInitialized(bool on);
    bool useKeyboard() const { return m_useKeyboard; }
    void setUseKeyboard(bool on) { m_useKeyboard = on; }
    int keyboardId() const { return m_keyboardId; }
    void setKeyboardId(int id);
    QString limitHint() const { return m_limitHint; }
    double upperLimit() const { return m_upperLimit; }
    double lowerLimit() const { return m_lowerLimit; }

    // A whole number as the show mode writes it, `width` digits where the
    // mode pads or cuts; `overflow` tells the text is longer than `width`.
    static QString formatInteger(qint64 v, ShowMode mode, int width, bool *overflow);

    bool commitText(const QString &text) override;
    QString displayText() const override { return m_displayString; }
    // Reports the base item's type, so code that tells items apart by type() sees a plain line
    // edit here.
    int type() const override { return ItemType::LineEditItem; }

signals:
    // Emitted on a change only: true on entering a limit state, false on leaving it.
    void limitFlash(bool on);

public slots:
    // The argument type picks the overload: an int is shown as a whole number, a double with the
    // set decimals.
    void display(int num);
    void display(double num);
    void slot_tagValueChanged(const QVariant &v, int state) override;
    void slot_textEdited();
    void slot_startEditting(const QString &command);

public:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The tag's limits in the field's units and the hint text; the mask of
    // the limited sides.
    int loadLimits();
    void openNumericKeypad(bool honourUseKeyboard);
    void applyNormalColours();
    void paintDigits(QPainter *painter);

    EditMode m_editMode = InOutput;
    ShowMode m_showMode = Dec;
    double m_value = 0;
    // Can differ from m_value, for instance when the number is too long and a row of # signs
    // stands in for it.
    QString m_displayString;
    int m_decimals = 0;
    QColor m_upperLimitColor = Qt::red;
    QColor m_lowerLimitColor = Qt::yellow;
    QColor m_normalBrushColor;
    QColor m_normalPenColor;
    // Colour last applied to the brush; invalid until then, which slot_tagValueChanged() uses to
    // detect an early update.
    QColor m_shownColor;
    // Refreshed by each loadLimits() and used for limits and writes, whereas m_floatTag below is
    // set on the value path and decides the scaling of incoming values.
    int m_tagDataType = 0;
    // Both limits are in the field's units, already divided by the decimals factor for tags that
    // aren't of a float type.
    double m_upperLimit = 0;
    double m_lowerLimit = 0;
    QString m_limitHint;
    // Last state sent with limitFlash, kept so that repeated values don't emit it again.
    bool m_limitState = false;
    bool m_lcdDisplay = false;
    bool m_initialized = false;
    bool m_floatTag = false;
    bool m_useKeyboard = false;
    // Changes only while m_useKeyboard is on.
    int m_keyboardId = -1;
};
