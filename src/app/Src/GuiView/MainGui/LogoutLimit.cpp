/*
 * Counts a limit down: set() turns the start time into seconds already spent, remaining() adds the
 * time measured since.
 */
#include "LogoutLimit.h"

#include <QtGlobal>

void LogoutLimit::set(bool limited, const QTime& since)
{
    m_limited = limited;
    m_spentAtStart = 0;
    if (since.isValid()) {
        int spent = since.secsTo(QTime::currentTime());
        // Start 23:58:00, now 00:03:00: secsTo gives -86100, plus 86400 makes 300 spent.
        if (spent < 0)
            spent += 24 * 3600;
        m_spentAtStart = qBound(0, spent, Seconds);
    }
    m_clock.start();
}

int LogoutLimit::remaining() const
{
    const qint64 spent = m_spentAtStart + (m_clock.isValid() ? m_clock.elapsed() / 1000 : 0);
    return int(qBound<qint64>(0, Seconds - spent, Seconds));
}

QString LogoutLimit::text(int remaining)
{
    const int m = remaining / 60;
    // 125 s reads as 3 minutes, 45 s as 45 seconds.
    if (m != 0)
        return tr("The logout operation is too frequent,please try again after %1 minutes.").arg(m + 1);
    return tr("The logout operation is too frequent,please try again after %1 seconds.").arg(remaining);
}
