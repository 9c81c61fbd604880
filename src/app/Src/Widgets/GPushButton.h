#pragma once

#include <QPushButton>

// Row button that carries the ids of the record it stands for.
class GPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit GPushButton(QWidget* parent = nullptr);

    void setId(quint64 id) { m_id = id; }
    quint64 id() const { return m_id; }
    void setSecondId(quint64 id) { m_secondId = id; }
    quint64 secondId() const { return m_secondId; }

private:
    quint64 m_id = 0;
    quint64 m_secondId = 0;
};
