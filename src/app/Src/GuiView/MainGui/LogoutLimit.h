#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTime>

// The tabs' logout limit: after a logout another is refused for 600 s.
// Measured on a monotonic clock; the wall-clock start only tells how much
// of the limit had already run (a start "after" now lies before midnight).
class LogoutLimit
{
    Q_DECLARE_TR_FUNCTIONS(LogoutLimit)
public:
    static constexpr int Seconds = 600;

    void set(bool limited, const QTime& since);
    bool isLimited() const { return m_limited; }
    // Seconds left, held between 0 and 600.
    int remaining() const;
    // The refusal shown while limited.
    static QString text(int remainingSeconds);

private:
    bool m_limited = false;
    QElapsedTimer m_clock;
    int m_spentAtStart = 0;
};
