#pragma once

#include "DamageFamily.h"

// runtime.db, and a log file Logs/historicaldata.db brought with the scene,
// with blocks added that SQLite runs as it reads them: the tables the
// runtime reads (the log's file and log tables among them) as views that
// never end or that give a billion rows, a
// user of a name a million characters long, and triggers that write
// without end.
class DatabaseDamages : public DamageFamily
{
public:
    QString name() const override { return QStringLiteral("database"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // Runs `statements` on the SQLite file at `path`; false with the error.
    static bool apply(const QString &path, const QStringList &statements, QString *why);
};
