#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

#include <functional>

// HTTP/1.1 file server of the scene family on its own loopback port: GET
// serves the files the resolver names, POST stores a request body where the
// resolver says. One request per connection. Faults can be set per path or
// per file name.
class SceneHttpServer : public QObject
{
    Q_OBJECT
public:
    // Cut sends half of a file's announced bytes and closes; Half sends them
    // and keeps the connection without another byte.
    enum Fault { None, NotFound, ServerError, Redirect, Stall, Chunked, Cut, Half };

    // Decoded path and the "t" query value; the local file, or empty for 404.
    using Resolver = std::function<QString(const QString &path, const QString &token)>;
    // Called once a POST body has been stored completely.
    using Stored = std::function<void(const QString &path, const QString &file)>;

    explicit SceneHttpServer(QObject *parent = nullptr);

    bool start(const QHostAddress &address, quint16 port, QString *error);
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;

    void setGetResolver(Resolver r) { m_get = std::move(r); }
    void setPostResolver(Resolver r) { m_post = std::move(r); }
    void setStored(Stored s) { m_stored = std::move(s); }

    void setFault(const QString &pathOrName, Fault fault);
    void clearFaults() { m_faults.clear(); }
    Fault faultFor(const QString &path) const;

    // "METHOD path status" per request, oldest first.
    const QStringList &log() const { return m_log; }
    void note(const QString &entry) { m_log.append(entry); }
    void clearLog() { m_log.clear(); }

    const Resolver &getResolver() const { return m_get; }
    const Resolver &postResolver() const { return m_post; }
    const Stored &stored() const { return m_stored; }

private:
    void onNewConnection();

    QTcpServer m_server;
    Resolver m_get;
    Resolver m_post;
    Stored m_stored;
    QHash<QString, Fault> m_faults;
    QStringList m_log;
};
