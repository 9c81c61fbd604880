#include "SceneHttpServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace {

const int kMaxHeader = 16 * 1024;
const qint64 kChunk = 256 * 1024;
const qint64 kHighWater = 1024 * 1024;

QByteArray statusLine(int status)
{
    switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 302: return "HTTP/1.1 302 Found\r\n";
    case 400: return "HTTP/1.1 400 Bad Request\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 405: return "HTTP/1.1 405 Method Not Allowed\r\n";
    case 411: return "HTTP/1.1 411 Length Required\r\n";
    default: return "HTTP/1.1 500 Internal Server Error\r\n";
    }
}

// One client connection: one request, one response, then close.
class HttpConnection : public QObject
{
public:
    HttpConnection(SceneHttpServer *server, QTcpSocket *socket) : QObject(socket), m_server(server), m_socket(socket)
    {
        connect(socket, &QTcpSocket::readyRead, this, &HttpConnection::onRead);
        connect(socket, &QTcpSocket::bytesWritten, this, &HttpConnection::onWritten);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    enum State { Header, Body, Sending, Done };

    void onRead()
    {
        if (m_state == Header) {
            m_buffer.append(m_socket->readAll());
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (m_buffer.size() > kMaxHeader)
                    respondSimple(400);
                return;
            }
            const QByteArray head = m_buffer.left(end);
            m_buffer.remove(0, end + 4);
            startRequest(head);
        }
        if (m_state == Body) {
            m_buffer.append(m_socket->readAll());
            takeBody();
        } else if (m_state != Header) {
            m_socket->readAll();
        }
    }

    void startRequest(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        if (request.size() != 3 || !request.at(2).startsWith("HTTP/1.")) {
            respondSimple(400);
            return;
        }
        m_method = QString::fromLatin1(request.at(0));
        const QUrl url = QUrl::fromEncoded(request.at(1));
        m_path = url.path(QUrl::FullyDecoded);
        m_token = QUrlQuery(url).queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
        m_length = -1;
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
                bool ok = false;
                m_length = line.mid(colon + 1).trimmed().toLongLong(&ok);
                if (!ok || m_length < 0) {
                    respondSimple(400);
                    return;
                }
            }
        }
        m_fault = m_server->faultFor(m_path);
        if (m_method == QLatin1String("GET"))
            startGet();
        else if (m_method == QLatin1String("POST"))
            startPost();
        else
            respondSimple(405);
    }

    void startGet()
    {
        if (faultAnswered())
            return;
        const QString file = m_server->getResolver() ? m_server->getResolver()(m_path, m_token) : QString();
        m_file.setFileName(file);
        if (file.isEmpty() || !m_file.open(QIODevice::ReadOnly)) {
            respondSimple(404);
            return;
        }
        m_server->note(QStringLiteral("GET %1 200").arg(m_path));
        QByteArray head = statusLine(200) + "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        m_chunked = m_fault == SceneHttpServer::Chunked;
        if (m_chunked)
            head += "Transfer-Encoding: chunked\r\n\r\n";
        else
            head += "Content-Length: " + QByteArray::number(m_file.size()) + "\r\n\r\n";
        m_state = Sending;
        m_socket->write(head);
        pump();
    }

    void startPost()
    {
        if (m_length < 0) {
            respondSimple(411);
            return;
        }
        const QString file = m_server->postResolver() ? m_server->postResolver()(m_path, m_token) : QString();
        if (file.isEmpty()) {
            respondSimple(404);
            return;
        }
        m_file.setFileName(file);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            respondSimple(500);
            return;
        }
        m_state = Body;
    }

    void takeBody()
    {
        const qint64 want = m_length - m_received;
        const QByteArray part = m_buffer.left(int(qMin<qint64>(want, m_buffer.size())));
        m_buffer.remove(0, part.size());
        if (m_file.write(part) != part.size())
            m_writeFailed = true;
        m_received += part.size();
        if (m_received < m_length)
            return;
        // The last bytes are still buffered: a disk that refuses them fails
        // the upload as surely as one that refused the first.
        if (!m_file.flush())
            m_writeFailed = true;
        m_file.close();
        if (m_writeFailed) {
            QFile::remove(m_file.fileName());
            respondSimple(500);
            return;
        }
        if (m_fault == SceneHttpServer::Stall) {
            m_server->note(QStringLiteral("POST %1 stall").arg(m_path));
            m_state = Done;
            return;
        }
        // Cut and Half shape downloads only.
        if (m_fault != SceneHttpServer::None && m_fault != SceneHttpServer::Chunked && m_fault != SceneHttpServer::Cut
            && m_fault != SceneHttpServer::Half) {
            QFile::remove(m_file.fileName());
            faultAnswered();
            return;
        }
        if (m_server->stored())
            m_server->stored()(m_path, m_file.fileName());
        respondSimple(200);
    }

    // Answers the request as its fault says; false when it has none to answer.
    bool faultAnswered()
    {
        switch (m_fault) {
        case SceneHttpServer::NotFound: respondSimple(404); return true;
        case SceneHttpServer::ServerError: respondSimple(500); return true;
        case SceneHttpServer::Redirect: {
            m_server->note(QStringLiteral("%1 %2 302").arg(m_method, m_path));
            m_state = Done;
            m_socket->write(statusLine(302) + "Location: " + m_server->baseUrl().toLatin1() +
                            "/moved\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            closeWhenWritten();
            return true;
        }
        case SceneHttpServer::Stall:
            if (m_method == QLatin1String("GET")) {
                m_server->note(QStringLiteral("GET %1 stall").arg(m_path));
                m_state = Done;
                return true;
            }
            return false;
        default: return false;
        }
    }

    void respondSimple(int status)
    {
        m_server->note(QStringLiteral("%1 %2 %3").arg(m_method, m_path).arg(status));
        const QByteArray body = status == 200 ? QByteArray("OK") : QByteArray("error ") + QByteArray::number(status);
        m_state = Done;
        m_socket->write(statusLine(status) + "Content-Type: text/plain\r\nContent-Length: " +
                        QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        closeWhenWritten();
    }

    void pump()
    {
        while (m_state == Sending && m_socket->bytesToWrite() < kHighWater) {
            // Half of the announced body, then the connection is closed or
            // simply kept without another byte.
            const bool halved = m_fault == SceneHttpServer::Cut || m_fault == SceneHttpServer::Half;
            const qint64 left = halved ? m_file.size() / 2 - m_file.pos() : kChunk;
            if (halved && left <= 0) {
                const bool cut = m_fault == SceneHttpServer::Cut;
                m_server->note(QStringLiteral("GET %1 %2").arg(m_path, cut ? QStringLiteral("cut") : QStringLiteral("half")));
                m_file.close();
                m_state = Done;
                if (cut)
                    closeWhenWritten();
                return;
            }
            const QByteArray data = m_file.read(qMin<qint64>(kChunk, left));
            if (data.isEmpty()) {
                if (m_chunked)
                    m_socket->write("0\r\n\r\n");
                m_file.close();
                m_state = Done;
                closeWhenWritten();
                return;
            }
            if (m_chunked)
                m_socket->write(QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n");
            else
                m_socket->write(data);
        }
    }

    void onWritten()
    {
        if (m_state == Sending)
            pump();
        else if (m_closing && m_socket->bytesToWrite() == 0)
            m_socket->disconnectFromHost();
    }

    void closeWhenWritten()
    {
        m_closing = true;
        if (m_socket->bytesToWrite() == 0)
            m_socket->disconnectFromHost();
    }

    SceneHttpServer *m_server;
    QTcpSocket *m_socket;
    State m_state = Header;
    QByteArray m_buffer;
    QString m_method;
    QString m_path;
    QString m_token;
    qint64 m_length = -1;
    qint64 m_received = 0;
    QFile m_file;
    SceneHttpServer::Fault m_fault = SceneHttpServer::None;
    bool m_chunked = false;
    bool m_closing = false;
    bool m_writeFailed = false;
};

} // namespace

SceneHttpServer::SceneHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SceneHttpServer::onNewConnection);
}

bool SceneHttpServer::start(const QHostAddress &address, quint16 port, QString *error)
{
    if (!m_server.listen(address, port)) {
        *error = m_server.errorString();
        return false;
    }
    return true;
}

QString SceneHttpServer::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_server.serverAddress().toString()).arg(m_server.serverPort());
}

void SceneHttpServer::setFault(const QString &pathOrName, Fault fault)
{
    if (fault == None)
        m_faults.remove(pathOrName);
    else
        m_faults.insert(pathOrName, fault);
}

SceneHttpServer::Fault SceneHttpServer::faultFor(const QString &path) const
{
    if (m_faults.contains(path))
        return m_faults.value(path);
    return m_faults.value(path.section(QLatin1Char('/'), -1), None);
}

void SceneHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection())
        new HttpConnection(this, socket);
}
