/*
 * Declares a validator whose inclusive bounds default to the full 64-bit range.
 */
#pragma once

#include <QValidator>

// Decimal integers within a 64-bit signed range.
class QLongLongValidator : public QValidator
{
    Q_OBJECT
    Q_PROPERTY(qlonglong bottom READ bottom WRITE setBottom)
    Q_PROPERTY(qlonglong top READ top WRITE setTop)

public:
    explicit QLongLongValidator(QObject *parent = nullptr);
    QLongLongValidator(qlonglong bottom, qlonglong top, QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    virtual void setRange(qlonglong bottom, qlonglong top);

    qlonglong bottom() const { return m_bottom; }
    qlonglong top() const { return m_top; }
    // Both single setters go through the virtual setRange(), so a subclass that overrides it sees
    // each change of a bound made after construction.
    void setBottom(qlonglong b) { setRange(b, m_top); }
    void setTop(qlonglong t) { setRange(m_bottom, t); }

private:
    qlonglong m_bottom;
    qlonglong m_top;
};
