#include "CppSQLite3Table.h"
#include "CppSQLite3Exception.h"

#include <cstdlib>

CppSQLite3Table::CppSQLite3Table(std::vector<std::string> names,
                                 std::vector<std::vector<std::optional<std::string>>> rows)
    : m_names(std::move(names)), m_rows(std::move(rows))
{
}

void CppSQLite3Table::checkField(int field) const
{
    if (field < 0 || field >= numFields())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "invalid field index requested");
    if (m_current < 0 || m_current >= numRows())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "no current row");
}

const char *CppSQLite3Table::fieldName(int field) const
{
    if (field < 0 || field >= numFields())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "invalid field index requested");
    return m_names[size_t(field)].c_str();
}

const char *CppSQLite3Table::fieldValue(int field) const
{
    checkField(field);
    const auto &v = m_rows[size_t(m_current)][size_t(field)];
    return v ? v->c_str() : nullptr;
}

bool CppSQLite3Table::fieldIsNull(int field) const
{
    return fieldValue(field) == nullptr;
}

long long CppSQLite3Table::getInt64Field(int field, long long nullValue) const
{
    const char *v = fieldValue(field);
    return v ? std::strtoll(v, nullptr, 10) : nullValue;
}

void CppSQLite3Table::setRow(int row)
{
    if (row < 0 || row >= numRows())
        throw CppSQLite3Exception(CPPSQLITE_ERROR, "invalid row index requested");
    m_current = row;
}

void CppSQLite3Table::finalize()
{
    m_names.clear();
    m_rows.clear();
    m_current = 0;
}
