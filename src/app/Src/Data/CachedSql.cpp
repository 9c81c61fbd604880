/*
 * Gives each statement text a process-wide number, counting up from 0, and stores it as UTF-8.
 */
#include "CachedSql.h"

#include <atomic>

static std::atomic<int> s_nextId{0};

CachedSql::CachedSql(const QString &text)
    : m_id(s_nextId++), m_utf8(text.toUtf8())
{
}
