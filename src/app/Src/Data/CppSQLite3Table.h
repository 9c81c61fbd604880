#ifndef CPPSQLITE3TABLE_H
#define CPPSQLITE3TABLE_H

#include <optional>
#include <string>
#include <vector>

// The whole result of a query held in memory; a current row is chosen
// with setRow.
class CppSQLite3Table
{
public:
    CppSQLite3Table() = default;
    CppSQLite3Table(std::vector<std::string> names,
                    std::vector<std::vector<std::optional<std::string>>> rows);

    int numFields() const { return int(m_names.size()); }
    int numRows() const { return int(m_rows.size()); }
    const char *fieldName(int field) const;
    // Text of a column of the current row; nullptr for NULL.
    const char *fieldValue(int field) const;
    bool fieldIsNull(int field) const;
    long long getInt64Field(int field, long long nullValue = 0) const;
    void setRow(int row);
    void finalize();

private:
    void checkField(int field) const;

    std::vector<std::string> m_names;
    std::vector<std::vector<std::optional<std::string>>> m_rows;
    int m_current = 0;
};

#endif
