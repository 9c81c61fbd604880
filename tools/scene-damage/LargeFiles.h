#pragma once

#include "DamageFamily.h"

// Large files that are valid: runtime.db of 1 GB (sparse), runtime.rcc at
// the bound of a scene file and past it (sparse, a file of zeros packed in
// it), and variable.dat with a million tags and with the largest element
// counts and lengths a tag may have.
class LargeFiles : public DamageFamily
{
public:
    explicit LargeFiles(qint64 resourceBound) : resourceBound(resourceBound) {}
    QString name() const override { return QStringLiteral("large"); }
    QList<DamageCase> cases(const Scene &scene, QRandomGenerator &random) const override;
    // Writes the packed files of `scene` as a resource file of exactly `size`
    // bytes to `path`: a packed file of zeros fills it, left as a hole.
    static bool sparseResource(const QString &scene, qint64 size, const QString &path, QString *why);

private:
    qint64 resourceBound;
};
