/*
 * Replays the records of a loaded metafile on a painter. play maps the file's frame onto the
 * device and passes the records in file order to Player::run, which decodes the parameters through
 * Params and either draws or changes state. Pen, brush, font, colours, fill rule and position
 * carry over from one record to the next, so the order matters. Create records fill a table of
 * slots that later select and delete records address by index.
 */
#include "KoWmfPaint.h"

#include <QBrush>
#include <QDataStream>
#include <QFont>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygon>
#include <QStack>
#include <QVector>

#include <variant>

namespace {
enum Function : quint16 {
    SaveDC = 0x001E, RestoreDC = 0x0127, SetBkColor = 0x0201, SetBkMode = 0x0102, SetPolyFillMode = 0x0106,
    SetTextColor = 0x0209, SetTextAlign = 0x012E, SetWindowOrg = 0x020B, SetWindowExt = 0x020C,
    SelectObject = 0x012D, DeleteObject = 0x01F0, CreatePenIndirect = 0x02FA, CreateBrushIndirect = 0x02FC,
    CreateFontIndirect = 0x02FB, CreatePalette = 0x00F7, CreatePatternBrush = 0x01F9,
    DibCreatePatternBrush = 0x0142, CreateRegion = 0x06FF, MoveTo = 0x0214, LineTo = 0x0213,
    Rectangle = 0x041B, RoundRect = 0x061C, Ellipse = 0x0418, Polygon = 0x0324, Polyline = 0x0325,
    PolyPolygon = 0x0538, Arc = 0x0817, Pie = 0x081A, Chord = 0x0830, TextOut = 0x0521, ExtTextOut = 0x0A32,
    SetPixel = 0x041F, StretchDib = 0x0F43, DibStretchBlt = 0x0B41
};

using Object = std::variant<std::monostate, QPen, QBrush, QFont>;

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor colorRef(quint32 c)
{
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// Reads one record's little-endian parameters front to back, so the order of calls must follow the
// record's layout. A number read past the end comes back as 0 and makes ok() false.
class Params
{
public:
    explicit Params(const QByteArray &b) : s(b) { s.setByteOrder(QDataStream::LittleEndian); }
    qint16 i16()
    {
        qint16 v = 0;
        s >> v;
        return v;
    }
    quint16 u16() { return quint16(i16()); }
    quint32 u32()
    {
        quint32 v = 0;
        s >> v;
        return v;
    }
    // Gives an empty array when nothing can be read; after a partial read the length stays n and
    // the tail is zeros.
    QByteArray raw(int n)
    {
        QByteArray b(qMax(0, n), '\0');
        b.resize(s.readRawData(b.data(), b.size()) > 0 ? b.size() : 0);
        return b;
    }
    // The file stores y first. Reading it into a local fixes the order, since C++ leaves the
    // evaluation order of function arguments open.
    QPoint yx()
    {
        const qint16 y = i16();
        return QPoint(i16(), y);
    }
    // Here x comes before y, unlike in yx(). The status check ends the loop when the data runs
    // out, however large n is.
    QPolygon points(int n)
    {
        QPolygon p;
        for (int i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
            const qint16 x = i16();
            p << QPoint(x, i16());
        }
        return p;
    }
    bool ok() const { return s.status() == QDataStream::Ok; }

private:
    QDataStream s;
};

// A device-independent bitmap as a BMP file the image readers know.
QImage dibImage(const QByteArray &dib)
{
    // The fields read below take up the 40 bytes of the basic info header.
    if (dib.size() < 40)
        return QImage();
    QDataStream h(dib);
    h.setByteOrder(QDataStream::LittleEndian);
    quint32 headerSize = 0;
    qint32 w = 0, hgt = 0;
    quint16 planes = 0, bits = 0;
    quint32 compression = 0, imageSize = 0, xppm = 0, yppm = 0, used = 0;
    h >> headerSize >> w >> hgt >> planes >> bits >> compression >> imageSize >> xppm >> yppm >> used;
    // A colour count of 0 means a full palette at up to 8 bits a pixel and none above. At 4 bits
    // that is 16 entries of 4 bytes, so with a 40-byte header the pixels start at 14 + 40 + 64 =
    // 118.
    quint32 colours = used ? used : (bits <= 8 ? (1u << bits) : 0);
    const quint32 offset = 14 + headerSize + colours * 4;
    QByteArray file;
    QDataStream f(&file, QIODevice::WriteOnly);
    f.setByteOrder(QDataStream::LittleEndian);
    // The bitmap in a record lacks the 14-byte file header: signature, total size, a reserved
    // field and the pixel offset.
    f.writeRawData("BM", 2);
    f << quint32(14 + dib.size()) << quint32(0) << offset;
    f.writeRawData(dib.constData(), dib.size());
    return QImage::fromData(file, "BMP");
}

class Player
{
public:
    Player(QPainter &p, int objects) : p(p), table(qMax(objects, 0)) {}

    void run(const KoWmfRead::Record &r)
    {
        Params a(r.params);
        switch (r.function) {
        case SaveDC: p.save(); saved.push(State{pen, brush, font, textColor, fillRule, position}); break;
        case RestoreDC:
            // A restore without a save is ignored, which keeps the painter's own stack and `saved`
            // in step. Background colour and mode come back through the painter, the rest through
            // State.
            if (!saved.isEmpty()) {
                p.restore();
                const State st = saved.pop();
                pen = st.pen; brush = st.brush; font = st.font; textColor = st.textColor;
                fillRule = st.fillRule; position = st.position;
            }
            break;
        case SetBkColor: p.setBackground(colorRef(a.u32())); break;
        case SetBkMode: p.setBackgroundMode(a.u16() == 2 ? Qt::OpaqueMode : Qt::TransparentMode); break;
        case SetPolyFillMode: fillRule = a.u16() == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
        case SetTextColor: textColor = colorRef(a.u32()); break;
        case SetTextAlign: textAlign = a.u16(); break;
        case CreatePenIndirect: {
            const quint16 style = a.u16();
            const qint16 width = a.i16();
            // Reads past the unused second half of the width, so that the colour is read from the
            // right place.
            a.i16();
            const QColor c = colorRef(a.u32());
            QPen pn(c);
            pn.setWidth(width);
            // Pens up to width 1 keep their width on the device; wider ones scale with the
            // picture.
            pn.setCosmetic(width <= 1);
            // Only the low four bits choose the dash pattern; a value without a case draws a solid
            // line.
            switch (style & 0x0f) {
            case 1: pn.setStyle(Qt::DashLine); break;
            case 2: pn.setStyle(Qt::DotLine); break;
            case 3: pn.setStyle(Qt::DashDotLine); break;
            case 4: pn.setStyle(Qt::DashDotDotLine); break;
            case 5: pn.setStyle(Qt::NoPen); break;
            default: pn.setStyle(Qt::SolidLine); break;
            }
            add(pn);
            break;
        }
        case CreateBrushIndirect: {
            const quint16 style = a.u16();
            const QColor c = colorRef(a.u32());
            const quint16 hatch = a.u16();
            QBrush b(c, Qt::SolidPattern);
            if (style == 1)
                b = QBrush(Qt::NoBrush);
            else if (style == 2) {
                // The order matters: the record's hatch number is the index. Numbers past the end
                // fall back to a solid fill.
                static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                         Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
                b = QBrush(c, hatch < 6 ? hatches[hatch] : Qt::SolidPattern);
            }
            add(b);
            break;
        }
        case CreateFontIndirect: {
            const qint16 height = a.i16();
            // Width, escapement and orientation are read past, so text is drawn unrotated and at
            // the font's natural width.
            a.i16();
            a.i16();
            a.i16();
            const qint16 weight = a.i16();
            const QByteArray flags = a.raw(8);
            QByteArray face = a.raw(32);
            // The name ends at the first zero byte; what follows in the 32-byte field is not part
            // of it.
            face.truncate(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
            QFont f(QString::fromLatin1(face));
            // The height may be negative, so its magnitude counts: -16 gives 16 pixels. Qt refuses
            // a pixel size of 0, hence the minimum of 1.
            f.setPixelSize(qMax(1, qAbs(int(height))));
            f.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
            if (flags.size() >= 3) {
                f.setItalic(flags.at(0));
                f.setUnderline(flags.at(1));
                f.setStrikeOut(flags.at(2));
            }
            add(f);
            break;
        }
        case CreatePalette: case CreatePatternBrush: case DibCreatePatternBrush: case CreateRegion:
            // These objects are not drawn with, but each must still take a slot, or the indexes of
            // later objects would be off by one.
            add(std::monostate());
            break;
        case SelectObject: {
            const int i = a.u16();
            if (i < table.size()) {
                if (auto *pn = std::get_if<QPen>(&table[i])) pen = *pn;
                else if (auto *b = std::get_if<QBrush>(&table[i])) brush = *b;
                else if (auto *f = std::get_if<QFont>(&table[i])) font = *f;
            }
            break;
        }
        case DeleteObject: {
            const int i = a.u16();
            if (i < table.size()) {
                table[i] = std::monostate();
                // The slot is free for the next create record. A deleted pen, brush or font that
                // is still selected goes on working, because selecting made a copy.
                occupied[i] = false;
            }
            break;
        }
        case MoveTo: position = a.yx(); break;
        case LineTo: {
            const QPoint to = a.yx();
            apply();
            p.drawLine(position, to);
            position = to;
            break;
        }
        case Rectangle: case Ellipse: {
            const QRect box = rectBRTL(a);
            apply();
            if (r.function == Rectangle) p.drawRect(box); else p.drawEllipse(box);
            break;
        }
        case RoundRect: {
            // The corner's height is stored before its width. Qt takes radii, so a corner ellipse
            // 20 wide and 10 high gives 10 and 5.
            const qint16 h = a.i16();
            const qint16 w = a.i16();
            const QRect box = rectBRTL(a);
            apply();
            p.drawRoundedRect(box, w / 2.0, h / 2.0);
            break;
        }
        case Polygon: case Polyline: {
            const int n = a.i16();
            const QPolygon pts = a.points(n);
            apply();
            if (r.function == Polygon) p.drawPolygon(pts, fillRule); else p.drawPolyline(pts);
            break;
        }
        case PolyPolygon: {
            const int polys = a.u16();
            // All point counts come before the first point, so they are collected before any
            // polygon is read.
            QVector<int> counts;
            for (int i = 0; i < polys && a.ok(); ++i)
                counts << a.u16();
            QPainterPath path;
            // The polygons share one path so that the fill rule acts across them: with odd-even
            // filling, a polygon inside another leaves a hole.
            path.setFillRule(fillRule);
            for (int n : counts) {
                QPolygon pts = a.points(n);
                if (!pts.isEmpty())
                    path.addPolygon(QPolygonF(pts)), path.closeSubpath();
            }
            apply();
            p.drawPath(path);
            break;
        }
        case Arc: case Pie: case Chord: {
            // The end point is stored before the start point. Both only give directions from the
            // box's centre and need not lie on the curve.
            const QPoint end = a.yx();
            const QPoint start = a.yx();
            const QRect box = rectBRTL(a);
            const QPointF c = QRectF(box).center();
            auto angle = [&c](QPoint pt) {
                return QLineF(c, pt).angle();
            };
            const qreal a0 = angle(start);
            qreal span = angle(end) - a0;
            // Angles grow counterclockwise from 0 to 360. A start of 270 and an end of 45 give
            // -225, which becomes 135, or 2160 in Qt's sixteenths of a degree. Equal angles become
            // a full turn.
            if (span <= 0)
                span += 360;
            apply();
            const int s16 = qRound(a0 * 16), span16 = qRound(span * 16);
            if (r.function == Arc) p.drawArc(box, s16, span16);
            else if (r.function == Pie) p.drawPie(box, s16, span16);
            else p.drawChord(box, s16, span16);
            break;
        }
        case TextOut: {
            const int n = a.i16();
            // Text is padded to an even length, and the position follows it: 5 characters occupy 6
            // bytes. Leaving the padding unread would shift both coordinates.
            const QByteArray text = a.raw(n + (n & 1)).left(n);
            const QPoint at = a.yx();
            drawText(at, QString::fromLatin1(text));
            break;
        }
        case ExtTextOut: {
            const QPoint at = a.yx();
            const int n = a.i16();
            const quint16 options = a.u16();
            // Either of these option bits means that a rectangle of four words stands before the
            // text; it is read past and not applied.
            if (options & 0x0006)
                a.raw(8);
            drawText(at, QString::fromLatin1(a.raw(n).left(n)));
            break;
        }
        case SetPixel: {
            const QColor c = colorRef(a.u32());
            const QPoint at = a.yx();
            // The pixel is one unit of the file's coordinates, so it grows or shrinks with the
            // picture.
            p.fillRect(QRect(at, QSize(1, 1)), c);
            break;
        }
        case StretchDib: case DibStretchBlt: {
            // The raster operation is read past; StretchDib has a further word after it.
            a.u32();
            if (r.function == StretchDib)
                a.u16();
            // Declarators in one declaration are initialised from left to right, so these reads
            // follow the file's order.
            const qint16 srcH = a.i16(), srcW = a.i16(), srcY = a.i16(), srcX = a.i16();
            const qint16 dstH = a.i16(), dstW = a.i16(), dstY = a.i16(), dstX = a.i16();
            // The bitmap follows the leading fields and eight 16-bit numbers: at byte 22 for
            // StretchDib, at byte 20 for DibStretchBlt.
            const int consumed = (r.function == StretchDib ? 6 : 4) + 16;
            const QImage img = dibImage(r.params.mid(consumed));
            if (!img.isNull())
                p.drawImage(QRect(dstX, dstY, dstW, dstH), img, QRect(srcX, srcY, srcW, srcH));
            break;
        }
        // Unhandled records are skipped. SetWindowOrg and SetWindowExt end up here too: the
        // mapping set up in play holds for the whole picture.
        default:
            break;
        }
    }

private:
    struct State
    {
        QPen pen;
        QBrush brush;
        QFont font;
        QColor textColor;
        Qt::FillRule fillRule;
        QPoint position;
    };

    // Each new object takes the lowest free slot.
    void add(const Object &o)
    {
        for (int i = 0; i < table.size(); ++i) {
            if (!occupied.value(i)) {
                table[i] = o;
                occupied[i] = true;
                return;
            }
        }
        // More objects than the header announced make the table grow. Both lists grow together,
        // since an index valid in `table` is also used in `occupied`.
        table.append(o);
        occupied.append(true);
    }

    QRect rectBRTL(Params &a)
    {
        const qint16 bottom = a.i16(), right = a.i16(), top = a.i16(), left = a.i16();
        // Right and bottom are exclusive in the file, while a QRect built from two points includes
        // both: left 10 and right 20 cover 10 to 19, a width of 10.
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized();
    }

    // Select records change only the members, so shapes call this before drawing to bring the
    // painter up to date.
    void apply()
    {
        p.setPen(pen);
        p.setBrush(brush);
    }

    void drawText(QPoint at, const QString &text)
    {
        // Saving and restoring keeps the text's font and colour from leaking into later drawing.
        p.save();
        p.setFont(font);
        p.setPen(textColor);
        const QFontMetrics fm(font);
        // TA_BASELINE (24) draws on the baseline; otherwise the point is the top.
        const int y = (textAlign & 24) == 24 ? at.y() : at.y() + fm.ascent();
        p.drawText(QPoint(at.x(), y), text);
        p.restore();
    }

    QPainter &p;
    QVector<Object> table;
    // Must stay declared after `table`, whose size it takes: members are initialised in order of
    // declaration.
    QVector<bool> occupied = QVector<bool>(table.size(), false);
    QStack<State> saved;
    QPen pen{Qt::black};
    QBrush brush{Qt::white};
    QFont font;
    QColor textColor{Qt::black};
    quint16 textAlign = 0;
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPoint position;
};
} // namespace

bool KoWmfPaint::play(QPaintDevice *target, bool relativeCoord)
{
    if (!target || records().isEmpty())
        return false;
    QPainter p(target);
    if (!p.isActive())
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect box = boundingRect();
    if (!relativeCoord && box.width() > 0 && box.height() > 0) {
        // Each axis is scaled on its own, so proportions can change: a frame of 1000 by 500 on a
        // 200 by 200 device is scaled by 0.2 across and 0.4 down.
        p.setWindow(box);
        p.setViewport(0, 0, target->width(), target->height());
    }
    Player player(p, objectCount());
    for (const Record &r : records())
        player.run(r);
    return true;
}
