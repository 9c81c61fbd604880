#pragma once

#include <QToolButton>

// Tool button with a badge of the unread count over its top right.
class HintToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit HintToolButton(QWidget* parent = nullptr);

    void setHintNum(quint16 number);
    quint16 hintNum() const { return m_hintNum; }
    // Where the badge is drawn for the current width (empty without badge).
    QRect badgeRect() const;
    static QString badgeText(quint16 number);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    quint16 m_hintNum = 0;
};
