#pragma once

#include "AbstractIOField.h"
#include "ItemTypes.h"

#include <QColor>
#include <QHash>

class QGraphicsProxyWidget;
class QStyleOptionComboBox;
class QStyleOptionGraphicsItem;
class QFontMetrics;

// Shows a tag as one text of a project text list (or of a key list given at
// run time); in an input mode it is a combo box opening a drop-down list.
class SymbolicIOField : public AbstractIOField
{
    Q_OBJECT
    Q_PROPERTY(int textListId READ textListId WRITE setTextListId)
    Q_PROPERTY(int maxVisibleItems READ maxVisibleItems WRITE setMaxVisibleItems)
    Q_PROPERTY(QColor upperLimitColor READ upperLimitColor WRITE setUpperLimitColor)
    Q_PROPERTY(QColor lowerLimitColor READ lowerLimitColor WRITE setLowerLimitColor)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)
    Q_PROPERTY(bool hasFrame READ hasFrame WRITE setHasFrame)
    Q_PROPERTY(bool style3D READ style3D WRITE setStyle3D)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    explicit SymbolicIOField(QGraphicsItem *parent = nullptr);

    int textListId() const { return m_textListId; }
    void setTextListId(int id);
    int maxVisibleItems() const { return m_maxVisibleItems; }
    void setMaxVisibleItems(int n) { m_maxVisibleItems = n; }
    QColor upperLimitColor() const { return m_upperLimitColor; }
    void setUpperLimitColor(const QColor &c) { m_upperLimitColor = c; }
    QColor lowerLimitColor() const { return m_lowerLimitColor; }
    void setLowerLimitColor(const QColor &c) { m_lowerLimitColor = c; }
    bool initialized() const { return m_initialized; }
    void setInitialized(bool on);
    bool hasFrame() const { return m_hasFrame; }
    void setHasFrame(bool on) { m_hasFrame = on; }
    bool style3D() const { return m_style3D; }
    void setStyle3D(bool on) { m_style3D = on; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    bool isTransparent() const { return m_isTransparent; }
    void setIsTransparent(bool on) { m_isTransparent = on; }
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    bool listShown() const { return m_listShown; }
    bool ownEntries() const { return m_ownEntries; }
    // The list opened in the item's scene, if any.
    QGraphicsProxyWidget *listView() const;

    int indexOfValue(int value) override;
    int valueAt(int index) override;
    int type() const override { return ItemType::SymbolicIOField; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The shown entry text: translated, broken by characters to `width`.
    QString displayedText(const QFontMetrics &fm, int width) const;
    void showList();

signals:
    void change();
    void limitFlash(bool on);

public slots:
    void slot_tagValueChanged(const QVariant &v, int state) override;
    void slot_hideList();
    void setEntryItems(QByteArray valLst);
    void addEntryItems(int keyVal, QString text);
    QByteArray getEntryItems();
    void clearItems();
    void updateItem();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void initComboOption(QStyleOptionComboBox *opt, const QStyleOptionGraphicsItem *option, QWidget *widget) const;
    void takeOwnEntries();

    int m_textListId = -1;
    int m_maxVisibleItems = 3;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor m_upperLimitColor = Qt::red;
    QColor m_lowerLimitColor = Qt::yellow;
    QColor m_normalBrushColor;
    QColor m_shownColor;
    QColor m_normalPenColor;
    QColor m_borderColor = Qt::black;
    bool m_limitState = false;
    bool m_initialized = false;
    bool m_listShown = false;
    bool m_hasFrame = false;
    bool m_style3D = false;
    bool m_isTransparent = false;
    QHash<QGraphicsScene *, QGraphicsProxyWidget *> m_listViews;
    bool m_ownEntries = false;
    bool m_ignoreFocusOut = true;
};
