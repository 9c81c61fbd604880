#pragma once

#include <QModelIndex>
#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>

class QFontMetrics;
class QTimer;

// Paints one list row from its record and turns presses on a row into a
// click or a long press (a one-second hold, or the right button alone).
class RowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum { LongPressMs = 1000, SlackPixels = 29 };

    explicit RowDelegate(QObject* parent = nullptr);
    ~RowDelegate() override;

    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QTimer* pressTimer() const { return m_timer; }
    bool isLongPressFired() const { return m_longPressFired; }

    // The name broken before the characters that do not fit the width: a
    // line feed at each of the first two cuts, at least one character per
    // line, the rest of a longer name on the third line.
    static QString wrapName(const QString& name, int width, const QFontMetrics& metrics);
    // "Admin", "Manager", "Operator" (or their Chinese source texts).
    static QString roleText(int role);

signals:
    void longPressEventTriggered(const QModelIndex& index);
    void signal_listItemClick(const QModelIndex& index);

public slots:
    void on_pressTimeout();

protected:
    // The my-device and my-group rows keep a long press from also counting
    // as a click of the release that follows it.
    virtual bool longPressSwallowsRelease() const { return false; }
    // Rows without a long press report every press and release as a click.
    virtual bool hasLongPress() const { return true; }

    static void fillRow(QPainter* painter, const QRect& row);
    static void drawIcon(QPainter* painter, const QRect& row, const QPixmap& pixmap, int x);
    static void drawBottomLine(QPainter* painter, const QRect& row);
    static void drawCheck(QPainter* painter, const QRect& row, const QPixmap& pixmap);
    // `text` right-aligned in a box `width` wide at the row's right end, a
    // tenth of the row's height clear of its edge: text that reaches the
    // edge is cut where the list ends.
    static void drawRightText(QPainter* painter, const QRect& row, int width, const QString& text);
    static int textWidth(const QFontMetrics& metrics, const QString& text);

private:
    static bool near(const QPoint& a, const QPoint& b);

    QPoint m_pressPos;
    QPoint m_lastPos;
    QTimer* m_timer = nullptr;
    bool m_longPressFired = false;
    QModelIndex m_pressedIndex;
    bool m_rightPress = false;
};
