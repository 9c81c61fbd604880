#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Folders, the current work file and small binary readers of the knitting
// tools. GUI thread only; the cached paths and tables are process-wide.

QString kmRootPath();
bool kmMakeRootDir(QDir &dir);
QString kmWorkFilePath();
bool kmMakeWorkFileDir(QDir &dir);
QString kmStorageCardPath();
QDir *kmStorageCardDir();
QDir *kmWorkFileDir();

// Tag access: only ids above 0 reach the tag service.
QVariant kmReadTag(int tagId);
void kmWriteTag(int tagId, const QVariant &value);

QStringList kmFileTypes();

// Parameter tag tables the system functions fill; nothing reads them back.
void storePrmParaTag(int group, int slot, int tagId);
void addSystemParaTag(int tagId);
void addWorkParaTag(int tagId);
QList<int> prmParaTags();
QList<int> systemParaTags();
QList<int> workParaTags();

QString readCurWorkFlower();
void writeCurWorkFlower(const QString &name);
QStringList curWorkFlowerTypes();

quint32 kmReadFileHeaderWord(const QString &path);
bool kmFileSumIsZero(const QString &path);
// 0 read, -1 missing, -2 unreadable, -3 record outside the file.
qint8 kmReadFileRecord(const QString &path, QByteArray &out, quint16 index, quint8 recordSize);

// A file type key or pattern name safe to put into a file name.
bool kmIsPlainKey(const QString &key);
// Whether the path lies, after resolving links and "..", inside the knitting
// root or on the storage card.
bool kmIsKnittingPath(const QString &path);
// The resolved path when it lies there, else empty.
QString kmKnittingFilePath(const QString &path);

// For tests: forget the cached folders and tables (HOME may have changed).
void kmResetFileState();
