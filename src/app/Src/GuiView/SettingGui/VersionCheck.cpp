#include "VersionCheck.h"

#include "FileDownload.h"
#include "PlainPath.h"
#include "UpdateIntegrity.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QRegularExpression>
#include <QtDebug>

#include <cctype>

namespace {

bool isSafeFileName(const QString& name)
{
    return PlainPath::isPlainName(name);
}

// Relative, without a drive and without a ".." component, as the updater
// takes it.
bool isSafeRelativeFolder(const QString& path)
{
    return PlainPath::split(path, PlainPath::InstallFolder);
}

// "%XX" with two hex digits undone; anything else left as it is.
QByteArray percentDecoded(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == '%' && i + 2 < text.size() && isxdigit(uchar(text.at(i + 1)))
            && isxdigit(uchar(text.at(i + 2)))) {
            out += QByteArray::fromHex(text.mid(i + 1, 2));
            i += 2;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

// One reading of a file's address: a relative path of file names, with no
// control character a parser might drop.
bool isPlainPath(const QByteArray& path)
{
    for (const char c : path) {
        if (uchar(c) < 0x20 || c == 0x7f)
            return false;
    }
    // A folder is no file.
    return !path.endsWith('/') && PlainPath::split(QString::fromUtf8(path), PlainPath::AddressPath);
}

// A file's address stays below the update folder only as a plain relative
// path: no scheme, host or absolute path, no query or fragment (its last
// component is the local name), and no backslash, control character or
// "." or ".." segment, neither as written nor in any decoding of it a
// server might make.
bool isSafeFileUrl(const QString& url)
{
    if (url.contains(QLatin1Char('?')) || url.contains(QLatin1Char('#')))
        return false;
    // "a:b" reads as a scheme; so does a drive letter.
    if (url.section(QLatin1Char('/'), 0, 0).contains(QLatin1Char(':')))
        return false;
    QByteArray reading = url.toUtf8();
    for (int round = 0;; ++round) {
        if (!isPlainPath(reading))
            return false;
        const QByteArray next = percentDecoded(reading);
        if (next == reading)
            return true;
        // Encoded past any reason.
        if (round == 8)
            return false;
        reading = next;
    }
}

qint64 readSize(const QString& text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 10);
    return ok && v >= 0 ? v : -1;
}

QByteArray readDigest(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch() ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

} // namespace

VersionCheck::VersionCheck(const QString& address, int current)
    : url(address), savePath(QStringLiteral("temp.xml")), currentVersion(current)
{
    qRegisterMetaType<VersionInfo>();
}

VersionCheck::~VersionCheck()
{
    delete download;
    delete signatureDownload;
}

void VersionCheck::check()
{
    delete download;
    download = nullptr;
    delete signatureDownload;
    signatureDownload = nullptr;
    versions.clear();
    failed = false;

    download = new FileDownload(url, savePath, false);
    connect(download, &FileDownload::finishDownload, this, &VersionCheck::fileDownloadFinish);
    connect(download, &FileDownload::error, this, &VersionCheck::error);
    download->start();
}

void VersionCheck::fileDownloadFinish()
{
    if (!download || download->hasError()) {
        emit error(tr("Check Error"));
        return;
    }
    // The description counts only with its signature.
    signatureDownload = new FileDownload(url + QStringLiteral(".sig"), savePath + QStringLiteral(".sig"), false);
    connect(signatureDownload, &FileDownload::finishDownload, this, &VersionCheck::signatureDownloadFinish);
    connect(signatureDownload, &FileDownload::error, this, &VersionCheck::signatureDownloadError);
    signatureDownload->start();
}

void VersionCheck::removeLocalCopies()
{
    QFile::remove(savePath);
    QFile::remove(savePath + QStringLiteral(".sig"));
}

void VersionCheck::fail(const char* diagnostic)
{
    if (failed)
        return;
    failed = true;
    qWarning() << "update check:" << diagnostic;
    removeLocalCopies();
    emit error(tr("Check Error"));
}

void VersionCheck::signatureDownloadError()
{
    fail("no signature of the version description");
}

void VersionCheck::signatureDownloadFinish()
{
    QFile description(savePath);
    QFile signature(savePath + QStringLiteral(".sig"));
    if (!description.open(QIODevice::ReadOnly) || !signature.open(QIODevice::ReadOnly)) {
        fail("version description not readable");
        return;
    }
    const QByteArray data = description.readAll();
    const QByteArray sig = signature.readAll();
    description.close();
    signature.close();
    if (!UpdateIntegrity::verifySignature(data, sig, publicKey)) {
        fail("the version description's signature does not verify");
        return;
    }

    versions = loadVersionData(data);
    removeLocalCopies();
    // A description that would put one file outside its folder is not
    // trusted for the others either.
    for (const VersionInfo& v : qAsConst(versions)) {
        if (v.unsafePaths) {
            versions.clear();
            fail("a file of the version description lies outside the program folder");
            return;
        }
    }
    if (versions.isEmpty()) {
        emit alreadyNewest();
        return;
    }
    int best = -1;
    quint32 max = 0;
    for (int i = 0; i < versions.size(); ++i) {
        if (versions.at(i).verNum > max) {
            max = versions.at(i).verNum;
            best = i;
        }
    }
    if (max == 0 || best < 0 || max <= quint32(currentVersion)) {
        emit alreadyNewest();
        return;
    }
    const VersionInfo& newest = versions.at(best);
    for (const UpdateFileInfo& f : newest.files) {
        if (!f.hasDigest()) {
            fail("a file of the new version has no size or digest");
            return;
        }
    }
    emit newVersion(newest);
}

QList<VersionInfo> VersionCheck::loadVersionFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "open failed:" << path;
        return QList<VersionInfo>();
    }
    const QByteArray data = file.readAll();
    file.close();
    return loadVersionData(data);
}

QList<VersionInfo> VersionCheck::loadVersionData(const QByteArray& data)
{
    QDomDocument doc;
    QString message;
    int line = 0;
    if (!doc.setContent(data, &message, &line)) {
        qWarning() << message << "at line" << line;
        return QList<VersionInfo>();
    }
    return collectVersions(doc.documentElement());
}

QList<VersionInfo> VersionCheck::collectVersions(const QDomElement& element)
{
    QList<VersionInfo> list;
    if (element.tagName().compare(QLatin1String("ver"), Qt::CaseInsensitive) == 0) {
        list.append(readVersionInfo(element));
        return list;
    }
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (child.isNull())
            continue;
        list += collectVersions(child);
    }
    return list;
}

VersionInfo VersionCheck::readVersionInfo(const QDomElement& element)
{
    VersionInfo info;
    const QString verNum = element.attribute(QStringLiteral("vernum"));
    const QString allFileSize = element.attribute(QStringLiteral("allfilesize"));
    const QString level = element.attribute(QStringLiteral("level"));
    if (verNum.isEmpty() || allFileSize.isEmpty())
        return info;
    info.verNum = verNum.toUInt();
    info.allFileSize = allFileSize.toULongLong();
    // Anything beyond 8 bits is an ordinary update, never a mandatory one.
    const quint16 lv = level.toUShort();
    info.level = lv > 255 ? quint8(255) : quint8(lv);

    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (child.isNull())
            continue;
        if (child.tagName() == QLatin1String("file")) {
            const QString type = child.attribute(QStringLiteral("type"));
            const QString fileUrl = child.attribute(QStringLiteral("url"));
            const QString oldPath = child.attribute(QStringLiteral("oldpath"));
            if (type.isEmpty() || fileUrl.isEmpty())
                continue;
            // Never installed, and the whole description is refused for it.
            if (!isSafeFileUrl(fileUrl) || !isSafeFileName(fileNameOfPath(fileUrl)) || !isSafeRelativeFolder(oldPath)) {
                info.unsafePaths = true;
                continue;
            }
            UpdateFileInfo f;
            f.url = fileUrl;
            f.oldPath = oldPath;
            f.type = type == QLatin1String("package") ? 0 : 1;
            f.size = readSize(child.attribute(QStringLiteral("size")));
            f.sha256 = readDigest(child.attribute(QStringLiteral("sha256")));
            info.files.append(f);
        } else if (child.tagName() == QLatin1String("desc")) {
            const QDomNode first = child.firstChild();
            if (first.isNull())
                continue;
            info.desc += (first.isText() ? first.toText().data() : QString()) + QLatin1Char('\n');
        }
    }
    return info;
}

QString VersionCheck::fileNameOfPath(const QString& path)
{
    int i = path.lastIndexOf(QLatin1Char('/'));
    if (i < 0)
        i = path.lastIndexOf(QLatin1Char('\\'));
    return i < 0 ? path : path.mid(i + 1);
}
