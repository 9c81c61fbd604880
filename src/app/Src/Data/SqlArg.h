#ifndef SQLARG_H
#define SQLARG_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <initializer_list>

// One value for a "?" placeholder, bound without going through QVariant.
// Text and blobs are referenced, not copied: an argument list lives only for
// the call it is passed to.
struct SqlArg
{
    enum Type { Null, Integer, Real, Text, Blob };

    SqlArg(std::nullptr_t) : type(Null) {}
    SqlArg(bool v) : type(Integer), integer(v ? 1 : 0) {}
    SqlArg(int v) : type(Integer), integer(v) {}
    SqlArg(uint v) : type(Integer), integer(v) {}
    SqlArg(qint64 v) : type(Integer), integer(v) {}
    // Ids are unsigned 64-bit; stored as the same 64 bits.
    SqlArg(quint64 v) : type(Integer), integer(qint64(v)) {}
    SqlArg(quint8 v) : type(Integer), integer(v) {}
    SqlArg(double v) : type(Real), real(v) {}
    SqlArg(const QString &v) : type(Text), text(&v) {}
    SqlArg(const QByteArray &v) : type(Blob), blob(&v) {}

    Type type;
    union {
        qint64 integer;
        double real;
        const QString *text;
        const QByteArray *blob;
    };
};

using SqlArgs = std::initializer_list<SqlArg>;

#endif
