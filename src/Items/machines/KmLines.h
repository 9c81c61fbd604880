#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// Line editing of the current work file's knitting files: a tag map per file
// type, lines moved between a file and its mapped tags, a cache of lines
// until saved or cancelled, and the count file's spit bytes and checksum.
// GUI thread only; the tables are process-wide.

// Lines read or composed and not yet saved or cancelled, per file type.
QHash<QString, QMap<quint16, QByteArray>> &kmLineCache();
// Values of common fields by byte position, written into lines 1..last on save.
QHash<QString, QMap<quint16, QByteArray>> &kmCommonFieldValues();
// Spit bytes of the count file read or changed and not yet saved.
QMap<quint16, quint8> &kmSpitChanges();
quint8 &kmSpitMask();

QByteArray kmValueToBytes(const QVariant &value, int width);
QVariant kmBytesToValue(const QByteArray &bytes, int width);

// While a scene runs its scripts configure that scene's own tag maps,
// "km/<key>.ini" below its folder, never the user's; empty: the knitting
// root's, as the desktop tools have them.
void kmSetTagMapFolder(const QString &sceneFolder);
QString kmTagMapFolder();

void kmToConfigTag(const QString &key, int tagId, const QString &info);
void kmFinishConfig(const QString &key, const QString &args);
int kmFindWorkFile(const QString &key, QString &path);
int kmReadLine(const QString &key, quint16 line, quint8 lineBytes, QByteArray &out);
int kmLineToTags(const QString &key, const QByteArray &line);
int kmFileLineCount(const QString &key, quint8 lineBytes);
int kmReadFile(const QString &key, quint16 line, quint8 readBytes);
int kmWriteLine(const QString &key, quint16 line);
int kmSaveFile(const QString &key);
int kmCancelModifyFile(const QString &key);

int kmSpitCount(quint8 &count, quint8 &mask);
int kmReplaceSpit(uint beforeBit, uint afterBit);
int kmCheckCurrentWorkFile(const QString &name, int value);

// For tests: empty every table.
void kmResetLineState();
