#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QVariantMap>

class QTextCodec;

// Settings the user relies on: written to disk at once, and a write the
// disk refused is told rather than found missing at the next start.
class SettingsWriter
{
public:
    // Writes what was set to disk; false (and a warning naming the file)
    // when it could not be written.
    static bool commit(QSettings &settings);
    // Sets the values (an invalid one removes its key) and writes them
    // through a sibling file renamed over the old one, so that a kill at any
    // moment leaves the old file or the new. Where the disk refuses, the
    // file keeps every byte it had and the keys keep their old values, so
    // that what this program reads later is what the file holds. Values the
    // object held unwritten before the call are written first, by Qt.
    static bool change(QSettings &settings, const QVariantMap &values);

    // The keys and values INI bytes hold, as a fresh reader of them sees
    // them (an invalid value for a key Qt lists but cannot give).
    static QVariantMap valuesOf(const QByteArray &bytes, QTextCodec *codec = nullptr,
                                QSettings::Status *status = nullptr);
    // INI bytes with `values` set (an invalid one removes its key) and every
    // other key reading as it read in `bytes`; false (nothing to write)
    // where no such bytes were found.
    static bool changedBytes(const QByteArray &bytes, const QVariantMap &values, QByteArray *out,
                             QString *why = nullptr, QTextCodec *codec = nullptr);
};
