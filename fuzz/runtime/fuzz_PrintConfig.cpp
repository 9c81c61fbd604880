// The panel software's print configuration of any bytes, read into the
// print service's page. The page's paper and orientation are those the
// second and third non-blank lines name ("…=Portrait" / "…=Landscape",
// "…=A3" / "A4" / "Letter"), the defaults otherwise, and its size in
// pixels is that paper's in that orientation.
#include "PrinterServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Width and height at 150 dpi, portrait then landscape.
struct Paper
{
    int points;
    int portrait[2];
    int landscape[2];
};
const Paper papers[] = {
    {1191, {1680, 2380}, {2416, 1653}},
    {842, {1168, 1653}, {1688, 1140}},
    {792, {1200, 1550}, {1584, 1175}},
};

QString field(const QList<QByteArray>& lines, int index)
{
    if (index >= lines.size())
        return QString();
    return QString::fromLocal8Bit(lines.at(index)).trimmed().section(QLatin1Char('='), 1).trimmed();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    PrinterServer::Page page;
    const PrinterServer::Page before = page;
    PrinterServer::readConfig(text, page);

    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line;
    int orientation = before.orientation;
    if (field(lines, 1) == QLatin1String("Portrait"))
        orientation = 0;
    else if (field(lines, 1) == QLatin1String("Landscape"))
        orientation = 1;
    int paper = before.paper;
    const QString name = field(lines, 2);
    if (name == QLatin1String("A3"))
        paper = 1191;
    else if (name == QLatin1String("A4"))
        paper = 842;
    else if (name == QLatin1String("Letter"))
        paper = 792;
    if (page.orientation != orientation || page.paper != paper || page.resolution != before.resolution)
        std::abort();
    for (const Paper& p : papers) {
        if (p.points != paper)
            continue;
        const int* wh = orientation == 1 ? p.landscape : p.portrait;
        if (page.widthPixels != wh[0] || page.heightPixels != wh[1])
            std::abort();
    }
    return 0;
}
