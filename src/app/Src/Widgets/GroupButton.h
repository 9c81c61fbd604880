/*
 * Declares a list-row button that keeps its texts and pixmaps in members beside the labels.
 * Callers fill it through setters, may reach the labels themselves through the getters, and hear
 * back through three signals. Every child pointer starts as nullptr, so a getter's result depends
 * on what has been created by then. The class overrides event() and contextMenuEvent(), so it
 * takes part in event handling before GPushButton does.
 */
#pragma once

#include "GPushButton.h"

#include <QPixmap>
#include <QPoint>

class QAction;
class QLabel;
class QMenu;
class QTimer;

// General list row: icon, title over description, right text, tip text,
// switch and right icon; context menu, keyword highlighting, delayed title
// tooltip, and a sideways drag is not a click.
class GroupButton : public GPushButton
{
    Q_OBJECT
public:
    explicit GroupButton(QWidget* parent = nullptr);
    ~GroupButton() override;

    void setIconPixmap(const QPixmap& pixmap, int width = 0, int height = 0);
    void setTitle(const QString& text);
    void setDescription(const QString& text);
    void setHighlightKeyword(const QString& keyword);
    void setRightText(const QString& text);
    void setTipText(const QString& text);
    void setRightIcon(const QPixmap& pixmap);
    void setRightImage(const QPixmap& pixmap, int width = 0, int height = 0);
    // Only stored and handed back by extraText(); no label is touched here, so it can carry data
    // that belongs to the row but is not displayed.
    void setExtraText(const QString& text) { m_extraText = text; }
    QString extraText() const { return m_extraText; }
    void setContentMargins(int left, int top, int right, int bottom);
    void setTitleColor(const QColor& color);
    void setHighlighted(quint8 flag);
    void setSwitchChecked(bool on);
    void setContextMenuItems(const QStringList& texts);

    QString title() const { return m_title; }
    QString description() const { return m_description; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* descriptionLabel() const { return m_descLabel; }
    QLabel* rightTextLabel() const { return m_rightTextLabel; }
    QLabel* tipLabel() const { return m_tipLabel; }
    QLabel* rightIconLabel() const { return m_rightIconLabel; }
    QMenu* contextMenu() const { return m_menu; }
    QTimer* tooltipTimer() const { return m_tooltipTimer; }

    // Public and null at first: check it before use.
    QPushButton* switchButton = nullptr;
    // Off by default; callers switch it on by writing the field directly.
    bool tooltipEnabled = false;

signals:
    void contextMenuTriggered(QAction* action);
    void contextMenuEventTriggered();
    void switchStatusChanged(bool isOpen);

public slots:
    void on_btnSwitch_clicked(bool checked);
    void on_timerTooltipTimeout();

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QLabel* m_iconLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_descLabel = nullptr;
    QLabel* m_rightTextLabel = nullptr;
    QLabel* m_tipLabel = nullptr;
    QLabel* m_rightIconLabel = nullptr;
    QTimer* m_tooltipTimer = nullptr;
    QPixmap m_iconPixmap;
    QString m_extraText;
    // title() and description() read these strings, not the labels, so text set straight on
    // titleLabel() does not show up in title().
    QString m_title;
    QString m_description;
    QString m_keyword;
    QString m_rightText;
    QString m_tipText;
    QPixmap m_rightImage;
    QPixmap m_rightIcon;
    QMenu* m_menu = nullptr;
    // A default QPoint is (0, 0), which is also a real position, so the value alone cannot tell
    // whether a point has been recorded.
    QPoint m_pressPos;
    QPoint m_releasePos;
    QPoint m_tooltipPos;
};
