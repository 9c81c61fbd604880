#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// One column of a wire-bending program table: an axis or parameter with
// its value type, range and decimals, as a definition line describes it.
struct WbColumn
{
    enum Type { None = 0, Char = 1, Int = 2, DInt = 3, Float = 4, String = 5 };
    enum HomeMode { Not = 0, Liner = 1, ARC = 2 };
    enum PosMode { Func = 0, Absolute = 1, Relative = 2 };

    QString name;
    int type = Int;
    double min = 0;
    double max = 65535;
    int maxLength = 0;
    int decimals = 0;
    int homeMode = Not;
    int posMode = Func;
    QString relationCol;

    // Checks an entered value against type and range; on acceptance the
    // value becomes the form the cell stores.
    bool checkValue(QVariant &value) const;

    // Fills `column` (from the defaults above) from one definition line.
    static void parseColumnLine(const QString &line, WbColumn &column);
    // The columns of a whole definition text; blank lines make none.
    static QList<WbColumn> parseColumns(const QString &text);
    // The written form of a column list.
    static QString columnsText(const QList<WbColumn> &columns);
    // Six fixed decimals without trailing zeros or point: 999, 0.5, -2.25.
    static QString numberText(double value);
    static QString typeKeyword(int type);
    // The built-in column set of a new item.
    static QString defaultColumnsText();
};
