/*
 * Declares a notification row that remembers whether it has been read. The setters keep the values
 * and update the labels, and the event filter refits the message when its label changes.
 */
#pragma once

#include "GPushButton.h"

#include <QPixmap>

class QLabel;

// Row of the notification list: icon, bold title with the time at the right,
// the message below, and an unread mark while unread.
class HintMsgButton : public GPushButton
{
    Q_OBJECT
public:
    explicit HintMsgButton(QWidget* parent = nullptr);

    void setIconPixmap(const QPixmap& pixmap, int width = 0, int height = 0);
    void setTitle(const QString& text);
    void setTimeText(const QString& text);
    void setContent(const QString& text);
    void setRead(bool read);
    bool isRead() const { return m_read; }
    void setContentMargins(int left, int top, int right, int bottom);

    QLabel* iconLabel() const { return m_iconLabel; }
    QLabel* unreadMark() const { return m_unreadMark; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    QLabel* contentLabel() const { return m_contentLabel; }

    // For the caller's use: the row itself neither sets nor reads it after this.
    quint16 notifyType = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts m_content into its label, shortened if needed; it never changes m_content.
    void showContent();

    QLabel* m_iconLabel = nullptr;
    QLabel* m_unreadMark = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_contentLabel = nullptr;
    QPixmap m_icon;
    QString m_title;
    QString m_time;
    // The full message; contentLabel()->text() may be a shortened form.
    QString m_content;
    bool m_read = false;
};
