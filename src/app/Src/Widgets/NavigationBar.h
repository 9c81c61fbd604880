/*
 * Declares a page header that keeps what it was given to show and reports its two buttons as
 * signals, leaving navigation to the page that owns it.
 */
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

// The blue title strip of a page: back button, centred title, optional
// action button on the right.
class NavigationBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLeftIcon(const QPixmap& pixmap);
    void setLeftText(const QString& text);
    void setRightText(const QString& text);
    void setRightIcon(const QPixmap& pixmap);
    // Fixes the widths of both buttons, replacing the minimum widths from the constructor.
    void widenLeftButton();

    QPushButton* leftButton() const { return m_leftBtn; }
    QPushButton* rightButton() const { return m_rightBtn; }
    QLabel* leftTextLabel() const { return m_leftLabel; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QString title() const { return m_title; }

signals:
    void leftClicked();
    void rightClicked();

private slots:
    void on_leftBtn_clicked();
    void on_rightBtn_clicked();

private:
    QPushButton* m_leftBtn = nullptr;
    QPushButton* m_rightBtn = nullptr;
    // Shows the text of setLeftText() over the left button, whose own text stays empty then.
    QLabel* m_leftLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QString m_leftText;
    QString m_rightText;
    QPixmap m_leftIcon;
    // Private copy, as setRightIcon() may alter its pixel ratio.
    QPixmap m_rightIcon;
    QString m_title;
    // Screen size in pixels, set once in the constructor; the bar does not follow later changes.
    quint16 m_pageHeight;
    quint16 m_pageWidth;
};
