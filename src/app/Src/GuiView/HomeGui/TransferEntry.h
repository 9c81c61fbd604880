#pragma once

#include <QNetworkReply>
#include <QString>
#include <QUrl>

// One "URL=file name" entry of the service's transfer lists: the file name
// is the text after the last "=", the URL everything before it (URLs carry
// "=" in their queries).
struct TransferEntry {
    QUrl url;
    QString name;

    static TransferEntry parse(const QString& entry);
    // A name that stays inside the transfer's folder.
    static bool isBareName(const QString& name);
    // The entry with its URL's host replaced by the mapped IPv6 address of
    // an IPv4 host, scheme, port, path and query kept.
    static QString withMappedHost(const QString& entry);
};

// The reply's error signal under its name of this Qt version.
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
constexpr auto kReplyError = &QNetworkReply::errorOccurred;
#else
constexpr auto kReplyError = QOverload<QNetworkReply::NetworkError>::of(&QNetworkReply::error);
#endif
