#pragma once

#include <QByteArray>
#include <QStringList>

// The update folder's note of what a download already fetched
// ("predownloadinfo"): the version it belongs to, then the names of the
// files that arrived whole.
class UpdateStateFile
{
public:
    struct State
    {
        bool read = false; // the version and the count were there
        quint32 version = 0;
        QStringList names; // as far as they read whole
    };
    static State read(const QByteArray &bytes);
    static QByteArray write(quint32 version, const QStringList &names);
};
