#pragma once

#include <QtGlobal>

// One value change handed from a driver to the tag service.
struct CommUpdate
{
    enum : quint8 { ReadResult = 0, WriteResult = 1 };
    enum : quint8 { StatusGood = 0, StatusOffline = 3 };

    qint32 variableId = 0;
    quint8 kind = ReadResult;
    quint8 status = StatusGood;

    bool operator==(const CommUpdate &o) const
    {
        return variableId == o.variableId && kind == o.kind && status == o.status;
    }

    // Where a driver keeps the latest update of a variable: a later read
    // replaces an earlier read, but never a write's result, which the tag
    // service must still hear of.
    static qint64 keyOf(qint32 variableId, quint8 kind)
    {
        return (qint64(variableId) << 1) | (kind == WriteResult ? 1 : 0);
    }
    qint64 key() const { return keyOf(variableId, kind); }
};

// The name the serial drivers and the tag service give it.
using ValueUpdate = CommUpdate;
