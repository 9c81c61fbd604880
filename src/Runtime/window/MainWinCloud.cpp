// The window's project update placeholders, the scene upload and download
// requests whose addresses go to tags, and the complex-table relays.

#include "MainWin.h"

#include "ConnectFileGuard.h"
#include "TagApi.h"

#include <QDir>

namespace {

// Builds the callbacks used when none are supplied. Both requests answer status 255 with an empty
// list, which UploadUrl and GetDownloadUrl ignore because they accept status 1 only.
MainWin::CloudCalls unanswered()
{
    MainWin::CloudCalls c;
    c.uploadRequest = [](quint64, const QString &, const QString &, const QStringList &) {
        return qMakePair(quint8(255), QStringList());
    };
    c.uploadEnd = [](quint64, bool, quint8) { return quint8(255); };
    c.downloadRequest = [](quint64) { return qMakePair(quint8(255), QStringList()); };
    c.accountName = [] { return QString(); };
    return c;
}

// One set shared by all windows. As a function-local static it starts with the unanswered()
// defaults, so each callback can be called before setCloudCalls has run.
MainWin::CloudCalls &cloud()
{
    static MainWin::CloudCalls c = unanswered();
    return c;
}

// Text "12" sets tag 12 to 0. "12,13" splits into two parts and is dropped, and text that is no
// number converts to 0 and fails the id check.
void writeZero(const QString &tagId)
{
    if (tagId.split(QLatin1Char(',')).size() != 1)
        return;
    const int id = tagId.toInt();
    if (id > 0)
        ::setTagValue(id, QVariant(0));
}

} // namespace

// An empty callback is replaced by its default, not by the one set earlier, so a partial set
// clears the rest.
void MainWin::setCloudCalls(const CloudCalls &calls)
{
    const CloudCalls fallback = unanswered();
    cloud().uploadRequest = calls.uploadRequest ? calls.uploadRequest : fallback.uploadRequest;
    cloud().uploadEnd = calls.uploadEnd ? calls.uploadEnd : fallback.uploadEnd;
    cloud().downloadRequest = calls.downloadRequest ? calls.downloadRequest : fallback.downloadRequest;
    cloud().accountName = calls.accountName ? calls.accountName : fallback.accountName;
}

int MainWin::UpdateProject()
{
    return 0;
}

void MainWin::UpdateProject(const QString &tagId)
{
    writeZero(tagId);
}

int MainWin::UpdateTarget()
{
    return 0;
}

void MainWin::UpdateTarget(const QString &tagId)
{
    writeZero(tagId);
}

void MainWin::UploadUrl(const QString &tagId)
{
    const int tag = tagId.toInt();
    const QString folderName = scenePath.split(QLatin1Char('/')).last();
    QString folder;
    // An account "USER" with scene 7 in folder "Main" gives "user/7/Main".
    if (cloudScene)
        folder = ConnectFileGuard::sceneFolder(cloud().accountName().toLower() + QLatin1Char('/')
                                               + QString::number(sceneId) + QLatin1Char('/') + folderName);
    else if (ownFolderScene)
        folder = scenePath;
    else
        folder = ConnectFileGuard::sceneFolder(QStringLiteral("Local/") + folderName);
    // Lists bare file names, without subfolders; a missing or empty folder ends the request here.
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    if (files.isEmpty())
        return;
    QPair<quint8, QStringList> reply = cloud().uploadRequest(sceneId, sceneLabel, folder, files);
    if (reply.first != 1 || reply.second.isEmpty())
        return;
    // The first entry is the upload id that UploadEnd sends later: "42", "a", "b" stores 42 and
    // writes "a", "b" to the tag. An unreadable id is stored as 0, and the tag is still written.
    bool ok = false;
    const quint64 id = reply.second.first().toULongLong(&ok, 10);
    uploadId = ok ? id : 0;
    reply.second.removeFirst();
    ::setTagValue(tag, QVariant(reply.second));
}

void MainWin::UploadEnd(const QString &args)
{
    const quint8 status = args.toInt() != 0 ? 22 : 1;
    cloud().uploadEnd(uploadId, sceneId != 0, status);
}

// Unlike UploadUrl, the whole list goes to the tag, with no id taken off.
void MainWin::GetDownloadUrl(const QString &tagId)
{
    const int tag = tagId.toInt();
    const QPair<quint8, QStringList> reply = cloud().downloadRequest(sceneId);
    if (reply.first == 1 && !reply.second.isEmpty())
        ::setTagValue(tag, QVariant(reply.second));
}

// Emits only when both texts are whole decimal numbers.
void MainWin::UpdateComplexeTableData(const QString &TableId, const QString &Line)
{
    bool lineOk = false, idOk = false;
    const int line = Line.toInt(&lineOk, 10);
    const int id = TableId.toInt(&idOk, 10);
    if (lineOk && idOk)
        emit UpdateTableLineSignal(id, line);
}

void MainWin::CopyComplexeTableRow(const QString &TableId, const QString &Row)
{
    bool rowOk = false, idOk = false;
    const int row = Row.toInt(&rowOk, 10);
    const int id = TableId.toInt(&idOk, 10);
    if (rowOk && idOk)
        emit CopyTableRowSignal(id, row);
}

void MainWin::ChangeComplexeTableID(const QString &TableId)
{
    bool ok = false;
    const int id = TableId.toInt(&ok, 10);
    if (ok)
        emit ChangeTableIDSignal(id);
}
