/*
 * Declares a row with three texts, two icons and an optional context menu. Callers set the parts
 * they need, as unset ones stay hidden, and receive the chosen action through
 * contextMenuTriggered.
 */
#pragma once

#include "GPushButton.h"

#include <QPixmap>

class LongPressEvent;
class QAction;
class QLabel;
class QMenu;

// List row the user can act on: icon, bold first line, two grey texts
// below, status icon; context menu on right click or long press.
class HandleButton : public GPushButton
{
    Q_OBJECT
public:
    explicit HandleButton(QWidget* parent = nullptr);
    ~HandleButton() override;

    // Fills the bold first line, despite the name; setTitle and setDescription fill the left and
    // right text below it.
    void setRightText(const QString& text);
    void setTitle(const QString& text);
    void setDescription(const QString& text);
    void adjustTextWidths();
    void setIconPixmap(const QPixmap& pixmap, int width = 0, int height = 0);
    void setStatusIcon(const QPixmap& pixmap);
    void setContentMargins(int left, int top, int right, int bottom);
    void setItemsEnabled(bool enabled);
    void setContextMenuItems(const QStringList& texts);

    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* firstLineLabel() const { return m_firstLine; }
    QLabel* leftLabel() const { return m_leftLabel; }
    QLabel* rightLabel() const { return m_rightLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QMenu* contextMenu() const { return m_menu; }
    LongPressEvent* longPress() const { return m_longPress; }

signals:
    void contextMenuTriggered(QAction* action);
    // Emitted on a long press while no menu is set.
    void contextMenuEventTriggered();

public slots:
    void on_longPressEventTriggered();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void applyLineWidths();

    QLabel* m_iconLabel = nullptr;
    QLabel* m_firstLine = nullptr;
    QLabel* m_leftLabel = nullptr;
    QLabel* m_rightLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
    QString m_rightText;
    QString m_title;
    QString m_description;
    // Holds the pixmap given last, by either setIconPixmap or setStatusIcon.
    QPixmap m_pixmap;
    // Null until entries are set; owned by the button although it has no Qt parent.
    QMenu* m_menu = nullptr;
    LongPressEvent* m_longPress = nullptr;
};
