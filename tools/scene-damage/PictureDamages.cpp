#include "PictureDamages.h"

#include "ProjectWriter.h"
#include "SceneFiles.h"

#include <QRectF>

namespace {

void be32(QByteArray &b, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char(v >> shift));
}
void le16(QByteArray &b, quint32 v)
{
    b.append(char(v)).append(char(v >> 8));
}
void le32(QByteArray &b, quint32 v)
{
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}

quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xffffffffu;
    for (const char ch : bytes) {
        c ^= uchar(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray c;
    be32(c, quint32(data.size()));
    c.append(type).append(data);
    be32(c, crc32(QByteArray(type) + data));
    return c;
}

QByteArray png(quint32 side)
{
    QByteArray ihdr;
    be32(ihdr, side);
    be32(ihdr, side);
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr)
           + pngChunk("IDAT", qCompress(QByteArray(64, '\0')).mid(4)) + pngChunk("IEND", QByteArray());
}

QByteArray jpeg(quint32 side)
{
    QByteArray j("\xff\xd8\xff\xdb\x00\x43\x00", 7);
    j.append(QByteArray(64, '\x01'));
    j.append("\xff\xc0\x00\x11\x08", 5);
    for (int i = 0; i < 2; ++i)
        j.append(char(side >> 8)).append(char(side));
    j.append("\x03\x01\x11\x00\x02\x11\x00\x03\x11\x00", 10);
    j.append("\xff\xda\x00\x0c\x03\x01\x00\x02\x00\x03\x00\x00\x3f\x00", 14);
    return j + QByteArray(32, '\0') + QByteArray("\xff\xd9", 2);
}

QByteArray gif(quint32 side, int frames)
{
    QByteArray g("GIF89a");
    le16(g, side);
    le16(g, side);
    g.append("\x80\x00\x00\x00\x00\x00\xff\xff\xff", 9);
    for (int i = 0; i < frames; ++i) {
        g.append('\x2c');
        le32(g, 0);
        le16(g, 1);
        le16(g, 1);
        g.append('\0').append("\x02\x02\x44\x01\x00", 5);
    }
    return g + '\x3b';
}

QByteArray bmp(quint32 side)
{
    QByteArray b("BM");
    for (const quint32 v : {70u, 0u, 54u, 40u, side, side})
        le32(b, v);
    le16(b, 1);
    le16(b, 24);
    for (const quint32 v : {0u, 16u, 2835u, 2835u, 0u, 0u})
        le32(b, v);
    return b + QByteArray(16, '\0');
}

QByteArray ico(const QByteArray &image)
{
    QByteArray i;
    le16(i, 0);
    le16(i, 1);
    le16(i, 1);
    i.append(QByteArray(4, '\0'));
    le16(i, 1);
    le16(i, 32);
    le32(i, quint32(image.size()));
    le32(i, 22);
    return i + image;
}

} // namespace

QList<DamageCase> PictureDamages::cases(const Scene &scene, QRandomGenerator &) const
{
    const QByteArray svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"23000\" height=\"23000\">"
                         "<rect width=\"10\" height=\"10\"/></svg>");
    const struct
    {
        const char *name;
        const char *what;
        QByteArray bytes;
    } pictures[] = {
        {"huge.png", "PNG header of 23000 x 23000 pixels", png(23000)},
        {"huge.jpg", "JPEG frame header of 23000 x 23000 pixels", jpeg(23000)},
        {"huge.gif", "GIF logical screen of 23000 x 23000 pixels", gif(23000, 1)},
        {"frames.gif", "GIF of 40 frames of 4000 x 4000 pixels", gif(4000, 40)},
        {"huge.bmp", "BMP info header of 23000 x 23000 pixels", bmp(23000)},
        {"huge.ico", "icon holding a PNG of 23000 x 23000 pixels", ico(png(23000))},
        {"huge.svg", "SVG of 23000 x 23000 pixels", svg},
        {"huge.ppm", "PPM header of 23000 x 23000 pixels", QByteArray("P6\n23000 23000\n255\n") + QByteArray(12, '\0')},
        // The name's suffix picks the first reader: the bytes' own is found after.
        {"png-named.bmp", "PNG header of 23000 x 23000 pixels named as a bitmap", png(23000)},
    };
    QList<DamageCase> out;
    for (const auto &p : pictures) {
        const QString file = QStringLiteral("data/images/") + QLatin1String(p.name);
        DamageCase c = DamageCase::named(scene.name, name(), file, QLatin1String(p.what) + QStringLiteral(", shown on every screen"));
        const QString picture = QLatin1String(p.name);
        const QByteArray bytes = p.bytes;
        c.prepare = [picture, bytes](const DamageCase::Place &place, QString *why) {
            ProjectWriter writer;
            for (const QString &screen : SceneFiles::screens(place.scene)) {
                ProjectWriter::Screen s;
                s.fileName = screen;
                s.objects = {{QStringLiteral("ScreenScene"), {}},
                             {QStringLiteral("GraphicsView"),
                              {{QStringLiteral("id"), 1},
                               {QStringLiteral("rect"), QRectF(0, 0, 200, 120)},
                               {QStringLiteral("pixmapName"), picture}}}};
                if (!SceneFiles::write(place.scene + QStringLiteral("/data/") + screen, writer.screenDat(s), why))
                    return false;
            }
            return SceneFiles::addPacked(place.scene, QStringLiteral("images/") + picture, bytes, why);
        };
        out << c;
    }
    return out;
}
