#pragma once

#include "DamageFamily.h"

// The places the runtime writes in the scene folder brought as something
// else: Logs/ and each of its four files (the log and its journals), and
// runtime.db and its journals, as a link out to a file, a folder or a
// missing path, a hard link of a file outside, a FIFO, /dev/zero, a folder
// in place of a file, a file in place of a folder or a link inside the
// folder; and the recipe folder as a link out. The scene gets a data log,
// so the runtime keeps its log file, and the files outside are listed
// before and after each run.
class LinkDamages : public DamageFamily
{
public:
    enum class Kind { LinkOutToFile, LinkOutToFolder, LinkOutToMissing, HardLinkOut, Fifo, Device, Folder, File, LinkInside };
    QString name() const override { return QStringLiteral("links"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // Puts `kind` at `name` of the scene, its targets in the outside folder.
    static bool put(const DamageCase::Place &place, const QString &name, Kind kind, QString *why);
};
