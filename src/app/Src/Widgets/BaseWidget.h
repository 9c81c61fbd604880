#pragma once

#include <QWidget>

// Base of the client pages and of several kit widgets: knows the reference
// page size.
class BaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit BaseWidget(QWidget* parent = nullptr);
    ~BaseWidget() override;

    int refHeight();
    int refWidth();
    int baseSize() const { return m_baseSize; }

private:
    int m_refHeight = 0;
    int m_refWidth = 0;
    quint16 m_baseSize;
};
