// Draws the client's shared pictures at build time and writes the resource
// list that compiles them into the program.
//   KitImageGenerator <output folder> <qrc file> [<pinyin db>]
//   KitImageGenerator --icons <output folder> <name> <size>...
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSvgGenerator>
#include <QTextStream>

namespace {

// Each value has its case in drawShape. That switch has no default, so a value added here without
// a case would yield an empty, fully transparent picture.
enum Shape { Arrow, ArrowRight, ArrowDown, Circle, Tick, Cross, Switch, Badge, Magnifier, Menu,
             Plus, Person, Device, Group, Banner, Dot, Trash, Speaker, Square };

// One row of the table below; the rows are filled by position, so the field order matters. The
// path is relative to the output folder and doubles as the resource alias. The colour is
// 0xAARRGGBB. Only Switch and Device look at the last flag; the other shapes ignore it.
struct Picture {
    const char* path;
    int width;
    int height;
    Shape shape;
    QRgb colour;
    bool on;
};

// Sizes matter: several widgets derive their label sizes from the pixel size
// of the picture (half of it at the client's page height).
const Picture kPictures[] = {
    {"Img_Common/Images/General/leftArrows.png", 44, 44, Arrow, 0xffffffff, false},
    {"Img_Common/Images/General/rightArrows.png", 32, 32, ArrowRight, 0xff9e9e9e, false},
    {"Img_Common/Images/General/selectCancel.png", 60, 60, Circle, 0xff9e9e9e, false},
    {"Img_Common/Images/General/selectSubmit.png", 60, 60, Tick, 0xff0090ff, true},
    {"Img_Common/Images/General/selectCancel_large.png", 120, 120, Circle, 0xff9e9e9e, false},
    {"Img_Common/Images/General/selectSubmit_large.png", 120, 120, Tick, 0xff0090ff, true},
    {"Img_Common/Images/General/switchON.png", 102, 48, Switch, 0xff4cd964, true},
    {"Img_Common/Images/General/switchOFF.png", 102, 48, Switch, 0xffd0d0d0, false},
    {"Img_Common/Images/General/unreadUnit.png", 40, 28, Badge, 0xffff3b30, false},
    {"Img_Common/Images/General/searchBlack.png", 38, 38, Magnifier, 0xff303030, false},
    {"Img_Common/Images/General/menuSelect.png", 48, 48, Menu, 0xffffffff, false},
    {"Img_Common/Images/General/addition.png", 48, 48, Plus, 0xffffffff, false},
    {"Img_Common/Images/General/trayIcon.png", 64, 64, Device, 0xff0090ff, true},
    {"Img_Common/Images/General/homeNormal.png", 56, 56, Square, 0xff9e9e9e, false},
    {"Img_Common/Images/General/homePressed.png", 56, 56, Square, 0xff0090ff, true},
    {"Img_Common/Images/General/deviceNormal.png", 56, 56, Device, 0xff9e9e9e, false},
    {"Img_Common/Images/General/devicePressed.png", 56, 56, Device, 0xff0090ff, true},
    {"Img_Common/Images/General/devMessageNormal.png", 56, 56, Badge, 0xff9e9e9e, false},
    {"Img_Common/Images/General/devMessagePressed.png", 56, 56, Badge, 0xff0090ff, true},
    {"Img_Common/Images/General/settingNormal.png", 56, 56, Circle, 0xff9e9e9e, false},
    {"Img_Common/Images/General/settingPressed.png", 56, 56, Circle, 0xff0090ff, true},
    {"Img_Common/Images/General/myDeviceNormal.png", 56, 56, Device, 0xff9e9e9e, false},
    {"Img_Common/Images/General/myDevicePressed.png", 56, 56, Device, 0xff0090ff, true},
    {"Img_Common/Images/General/devGroupNormal.png", 56, 56, Group, 0xff9e9e9e, false},
    {"Img_Common/Images/General/devGroupPressed.png", 56, 56, Group, 0xff0090ff, true},
    {"Img_Common/Images/General/userGroupNormal.png", 56, 56, Group, 0xff9e9e9e, false},
    {"Img_MorePage/Images/MorePage/userPressed.png", 48, 48, Person, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/userNormal.png", 48, 48, Person, 0xff9e9e9e, false},
    {"Img_MorePage/Images/MorePage/accountSafePressed.png", 48, 48, Square, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/accountSafeNormal.png", 48, 48, Square, 0xff9e9e9e, false},
    {"Img_MorePage/Images/MorePage/feedbackPressed.png", 48, 48, Badge, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/feedbackNormal.png", 48, 48, Badge, 0xff9e9e9e, false},
    {"Img_MorePage/Images/MorePage/settingPressed.png", 48, 48, Circle, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/onlineHelpPressed.png", 48, 48, Magnifier, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/aboutPressed.png", 48, 48, Dot, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/language.png", 48, 48, Menu, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/updateonline.png", 48, 48, ArrowDown, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/Exit.png", 48, 48, Cross, 0xffff3b30, false},
    {"Img_MorePage/Images/MorePage/left-32.png", 32, 32, Arrow, 0xff0090ff, false},
    {"Img_MorePage/Images/MorePage/right-32.png", 32, 32, ArrowRight, 0xff0090ff, false},
    {"Img_Common/Images/General/settingLocalDeviceNormal.png", 56, 56, Device, 0xff9e9e9e, false},
    {"Img_Common/Images/General/settingLocalDevicePressed.png", 56, 56, Device, 0xff0090ff, true},
    {"Img_ContactsPage/Images/ContactsPage/user.png", 120, 120, Person, 0xff9e9e9e, false},
    {"Img_DevicePage/Images/DevicePage/deviceGX7105.png", 80, 80, Device, 0xff2e7d32, true},
    {"Img_DevicePage/Images/DevicePage/deviceCPU.png", 80, 80, Device, 0xff6a1b9a, true},
    {"Img_DevicePage/Images/DevicePage/deviceGroup.png", 80, 80, Group, 0xff0090ff, true},
    {"Img_DevicePage/Images/DevicePage/searchDeviceGroup.png", 80, 80, Magnifier, 0xff0090ff, false},
    {"Img_DevicePage/Images/DevicePage/createDeviceGroup.png", 80, 80, Plus, 0xff0090ff, false},
    {"Img_DevicePage/Images/DevicePage/rpStart.png", 64, 64, ArrowRight, 0xff2e7d32, false},
    {"Img_DevicePage/Images/DevicePage/rpEnd.png", 64, 64, Square, 0xffff3b30, true},
    {"Img_DevicePage/Images/DevicePage/offlineAd.png", 64, 64, Speaker, 0xff9e9e9e, false},
    {"Img_DevicePage/Images/DevicePage/stopOfflineAdByRun.png", 64, 64, Speaker, 0xffff3b30, false},
    {"Img_DevicePage/Images/DevicePage/deviceList.png", 80, 80, Device, 0xff2e7d32, true},
    {"Img_DevicePage/Images/DevicePage/wifi.png", 48, 48, Dot, 0xff0090ff, false},
    {"Img_DevicePage/Images/DevicePage/wifi_encry.png", 48, 48, Badge, 0xff0090ff, false},
    {"Img_HomePage/Images/HomePage/sceneItem.png", 80, 80, Square, 0xff0090ff, true},
    {"Img_HomePage/Images/HomePage/homePictrue.png", 400, 160, Banner, 0xff0090ff, false},
    {"Img_NotifyPage/Images/NotifyPage/deleteNotify.png", 44, 44, Trash, 0xff9e9e9e, false},
    {"Img_NotifyPage/Images/NotifyPage/unreadFlag.png", 20, 20, Dot, 0xffff3b30, false},
    {"Img_NotifyPage/Images/NotifyPage/allread.png", 44, 44, Tick, 0xff9e9e9e, false},
    {"Img_NotifyPage/Images/NotifyPage/notifyMessage.png", 80, 80, Badge, 0xff0090ff, false},
    {"Img_LoginRegPage/Images/LoginRegPage/loginTopImage.png", 400, 200, Banner, 0xff0090ff, true},
    {"Img_LoginRegPage/Images/LoginRegPage/dunmarshLogo.png", 160, 160, Square, 0xff0090ff, false},
    {"Img_LoginRegPage/Images/LoginRegPage/userName.png", 40, 40, Person, 0xff9e9e9e, false},
    {"Img_LoginRegPage/Images/LoginRegPage/userPwd.png", 40, 40, Square, 0xff9e9e9e, false},
    {"Img_LoginRegPage/Images/LoginRegPage/delete.png", 44, 44, Cross, 0xff9e9e9e, false},
    {"Img_LoginRegPage/Images/LoginRegPage/down.png", 24, 24, ArrowDown, 0xff9e9e9e, false},
    // At the size the splash shows it: decoded before anything else paints,
    // it then needs no scaling.
    {"Img_LoginRegPage/Images/LoginRegPage/LaunchScreenPhone.png", 400, 660, Banner, 0xff0090ff, true},
    {"Img_LoginRegPage/Images/LoginRegPage/startBackground.png", 640, 1136, Banner, 0xff0090ff, false},
    {"Img_Common/Images/General/additionBlue.png", 48, 48, Plus, 0xff0090ff, false},
    {"Img_DevicePage/Images/DevicePage/stopOfflineAd.png", 64, 64, Speaker, 0xffff3b30, false},
};

// Draws one picture from fractions of its width and height, so the same shape works at any size
// and for both PNG and SVG output. Pen and brush are left changed, and the outline shapes rely on
// the painter starting without a brush, so each picture needs a fresh painter.
void drawShape(QPainter& p, const Picture& pic)
{
    const QRectF r(0, 0, pic.width, pic.height);
    const QColor c = QColor::fromRgba(pic.colour);
    // The shorter side sets line widths and insets, which keeps them even on pictures that are not
    // square.
    const qreal w = pic.width, h = pic.height, m = qMin(w, h);
    QPen pen(c, qMax<qreal>(2.0, m / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (pic.shape) {
    case Arrow:
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(w * 0.65, h * 0.2), QPointF(w * 0.3, h * 0.5),
                                  QPointF(w * 0.65, h * 0.8)}));
        break;
    case ArrowRight:
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(w * 0.35, h * 0.2), QPointF(w * 0.7, h * 0.5),
                                  QPointF(w * 0.35, h * 0.8)}));
        break;
    case ArrowDown:
        p.setPen(pen);
        p.drawPolyline(QPolygonF({QPointF(w * 0.2, h * 0.35), QPointF(w * 0.5, h * 0.65),
                                  QPointF(w * 0.8, h * 0.35)}));
        break;
    case Circle:
        p.setPen(pen);
        // The inset leaves room for the line itself: at 60 pixels it is 6 on each side, while half
        // of the 5-wide line reaches only 2.5 outwards.
        p.drawEllipse(r.adjusted(m * 0.1, m * 0.1, -m * 0.1, -m * 0.1));
        break;
    case Tick:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The disc goes first and the white tick over it. The brush set for the disc does not
        // affect the tick, since a polyline is never filled.
        p.drawEllipse(r.adjusted(m * 0.08, m * 0.08, -m * 0.08, -m * 0.08));
        p.setPen(QPen(Qt::white, m / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(w * 0.28, h * 0.52), QPointF(w * 0.45, h * 0.68),
                                  QPointF(w * 0.74, h * 0.36)}));
        break;
    case Cross:
        p.setPen(pen);
        p.drawLine(QPointF(w * 0.25, h * 0.25), QPointF(w * 0.75, h * 0.75));
        p.drawLine(QPointF(w * 0.75, h * 0.25), QPointF(w * 0.25, h * 0.75));
        break;
    case Switch: {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(r, h / 2, h / 2);
        p.setBrush(Qt::white);
        // The knob leaves 2 pixels free at the top, the bottom and its own end. At 102 by 48 it is
        // 44 wide and starts at x = 102 - 44 - 2 = 56 when on, or at 2 when off.
        const qreal d = h - 4;
        const qreal x = pic.on ? w - d - 2 : 2;
        p.drawEllipse(QRectF(x, 2, d, d));
        break;
    }
    case Badge:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // Corner radii of half the height round the ends completely: a 40 by 28 picture becomes a
        // pill, a square one a full disc.
        p.drawRoundedRect(r, h / 2, h / 2);
        break;
    case Magnifier:
        p.setPen(pen);
        p.drawEllipse(QRectF(w * 0.15, h * 0.15, w * 0.5, h * 0.5));
        p.drawLine(QPointF(w * 0.58, h * 0.58), QPointF(w * 0.85, h * 0.85));
        break;
    case Menu:
        p.setPen(pen);
        // Three lines at a quarter, a half and three quarters of the height: 12, 24 and 36 in a
        // 48-pixel picture.
        for (int i = 1; i <= 3; ++i)
            p.drawLine(QPointF(w * 0.2, h * 0.25 * i), QPointF(w * 0.8, h * 0.25 * i));
        break;
    case Plus:
        p.setPen(pen);
        p.drawLine(QPointF(w * 0.5, h * 0.2), QPointF(w * 0.5, h * 0.8));
        p.drawLine(QPointF(w * 0.2, h * 0.5), QPointF(w * 0.8, h * 0.5));
        break;
    case Person:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(w * 0.32, h * 0.12, w * 0.36, h * 0.36));
        // Qt counts pie angles in sixteenths of a degree, so 180 * 16 is a half turn, here the
        // upper half. The rectangle runs past the bottom edge to 1.32 of the height, but the half
        // that is drawn ends at 0.92.
        p.drawPie(QRectF(w * 0.15, h * 0.52, w * 0.7, h * 0.8), 0, 180 * 16);
        break;
    case Device:
        p.setPen(pen);
        // The flag fills the body with a lighter tint of the outline colour; without it only the
        // outline shows.
        p.setBrush(pic.on ? c.lighter(170) : QColor(Qt::transparent));
        p.drawRoundedRect(r.adjusted(m * 0.15, m * 0.2, -m * 0.15, -m * 0.2), m * 0.08, m * 0.08);
        p.drawLine(QPointF(w * 0.3, h * 0.45), QPointF(w * 0.7, h * 0.45));
        break;
    case Group:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(w * 0.1, h * 0.3, w * 0.35, h * 0.35));
        p.drawEllipse(QRectF(w * 0.55, h * 0.3, w * 0.35, h * 0.35));
        p.drawRect(QRectF(w * 0.1, h * 0.7, w * 0.8, h * 0.12));
        break;
    case Banner: {
        // The gradient runs from the top left corner to the bottom right one and covers the whole
        // rectangle. With an opaque colour the picture then has no see-through pixel, and
        // savePlainPng can store it as RGB.
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, c);
        g.setColorAt(1, c.darker(150));
        p.fillRect(r, g);
        p.setPen(QPen(Qt::white, 3));
        p.drawEllipse(QPointF(w / 2, h / 2), m * 0.25, m * 0.25);
        break;
    }
    case Dot:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The inset of one pixel keeps the smoothed edge of the disc from being cut off at the
        // border.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        break;
    case Trash:
        p.setPen(pen);
        p.drawRect(QRectF(w * 0.3, h * 0.3, w * 0.4, h * 0.5));
        p.drawLine(QPointF(w * 0.2, h * 0.25), QPointF(w * 0.8, h * 0.25));
        break;
    case Speaker:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPolygon(QPolygonF({QPointF(w * 0.2, h * 0.4), QPointF(w * 0.4, h * 0.4),
                                 QPointF(w * 0.6, h * 0.2), QPointF(w * 0.6, h * 0.8),
                                 QPointF(w * 0.4, h * 0.6), QPointF(w * 0.2, h * 0.6)}));
        // The white stroke is painted over the finished speaker, so it must come last to cross it
        // out.
        p.setPen(QPen(Qt::white, m / 14.0));
        p.drawLine(QPointF(w * 0.15, h * 0.15), QPointF(w * 0.85, h * 0.85));
        break;
    case Square:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // At 80 pixels the inset is 9.6 on each side and the corner radius 8.
        p.drawRoundedRect(r.adjusted(m * 0.12, m * 0.12, -m * 0.12, -m * 0.12), m * 0.1, m * 0.1);
        break;
    }
}

// Computes the CRC-32 that PNG requires at the end of each chunk, one byte at a time through a
// lookup table.
quint32 pngCrc(const QByteArray& data)
{
    static quint32 table[256];
    // The table is built on the first call and kept. Entry 0 is zero even when built, so entry 1,
    // which never is, tells whether the work has been done.
    if (!table[1]) {
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            // Eight shift steps, one for each bit of the index, using the bit-reversed CRC-32
            // polynomial.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    // The register starts with all bits set and is inverted at the end, as PNG prescribes; empty
    // data therefore gives 0.
    quint32 c = 0xffffffffu;
    for (char b : data)
        c = table[(c ^ quint8(b)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

// PNG stores its numbers with the highest byte first, whatever the machine's own order: 400
// becomes 00 00 01 90.
void appendBigEndian(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// Writes length, type, data and checksum in that order. The type has to supply four characters, as
// exactly four are read.
void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    // The length counts the data alone, whereas the checksum below also covers the type. An empty
    // IEND thus has length 0 but still a checksum over its four letters.
    appendBigEndian(out, quint32(data.size()));
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    appendBigEndian(out, pngCrc(body));
}

// Stops at the first pixel that is not fully opaque. A picture without pixels counts as opaque.
bool isOpaque(const QImage& picture)
{
    // The conversion guarantees 32-bit pixels, which the cast of the scan line to QRgb below
    // depends on.
    const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

// 8-bit RGBA, or RGB where nothing is see-through, with no row filter: the
// reader then only inflates, which for the full-screen launch picture shown
// at start is most of its decode time; an opaque picture also needs no
// premultiplying when it becomes a pixmap.
bool savePlainPng(const QImage& picture, const QString& file)
{
    const bool opaque = isOpaque(picture);
    // Both formats keep their bytes in the red, green, blue order of PNG on any machine, and the
    // alpha one is not premultiplied, which PNG also demands. The rows can therefore be copied as
    // they are.
    const QImage img = picture.convertToFormat(opaque ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    const int bytesPerPixel = opaque ? 3 : 4;
    QByteArray rows;
    // One extra byte per row for the filter type: an opaque 400 by 660 picture takes (400 * 3 + 1)
    // * 660 = 792660 bytes.
    rows.reserve((img.width() * bytesPerPixel + 1) * img.height());
    for (int y = 0; y < img.height(); ++y) {
        // Each PNG row begins with its filter type; 0 means the bytes follow unfiltered.
        rows.append('\0');
        // Copies only the pixel bytes. QImage pads its rows to a multiple of four, so an RGB row
        // 50 pixels wide holds 150 bytes of pixels but occupies 152, and the padding must not get
        // into the file.
        rows.append(reinterpret_cast<const char*>(img.constScanLine(y)), img.width() * bytesPerPixel);
    }
    // The header chunk has a fixed size of 13 bytes: two four-byte dimensions, then bit depth,
    // colour type, compression, filter method and interlacing.
    QByteArray header;
    appendBigEndian(header, quint32(img.width()));
    appendBigEndian(header, quint32(img.height()));
    // Colour type 2 is RGB, 6 RGB with alpha.
    header.append(char(8)).append(char(opaque ? 2 : 6)).append(char(0)).append(char(0)).append(char(0));
    // The eight-byte signature opens the file, and the order of the chunks after it is fixed: IHDR
    // first, IEND last.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // qCompress puts the length in front of the zlib stream.
    appendChunk(png, "IDAT", qCompress(rows, 9).mid(4));
    appendChunk(png, "IEND", QByteArray());
    // The folder must already exist, because opening a file does not create it. A failed open or a
    // short write returns false.
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(png) == png.size();
}

// Paints one table row and saves it below the output folder, creating the folders in between.
bool writePicture(const QString& root, const QString& rel, const Picture& pic)
{
    QImage img(pic.width, pic.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before a shape is drawn that
    // covers only part of it.
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read for saving.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        drawShape(p, pic);
    }
    const QString file = root + QLatin1Char('/') + rel;
    // The result is not tested here: if the folder cannot be made, opening the file fails and the
    // caller learns of it that way.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return savePlainPng(img, file);
}

// The 36 built-in head images: one colour wheel step each, with the number.
bool writeHeads(const QString& root, QStringList& files)
{
    for (int i = 1; i <= 36; ++i) {
        // The number is padded to three digits, so the names run from uhead001.png to
        // uhead036.png.
        const QString rel = QStringLiteral("Img_UserHead/Images/UserHead/uhead%1.png")
                                .arg(i, 3, 10, QLatin1Char('0'));
        QImage img(120, 120, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            // The hue moves on by 10 degrees per image: the first gets 10, the thirty-fifth 350,
            // and the last wraps from 360 to 0.
            p.setBrush(QColor::fromHsv((i * 10) % 360, 160, 220));
            p.drawEllipse(QRectF(2, 2, 116, 116));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(40, 22, 40, 40));
            // Only the upper half of the ellipse is drawn, from y = 68 to 108, which keeps the
            // shoulders inside the coloured disc.
            p.drawPie(QRectF(22, 68, 76, 80), 0, 180 * 16);
        }
        const QString file = root + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!img.save(file, "PNG"))
            return false;
        // Added only after the save succeeded, so the resource list names no image that was not
        // written.
        files << rel;
    }
    return true;
}

// The scalable icon: the same drawing, recorded as SVG paths.
bool writeSvg(const QString& file, const Picture& pic)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(pic.width, pic.height));
    // The view box equals the size, so one unit of the drawing is one unit of the SVG and
    // drawShape needs no scaling.
    svg.setViewBox(QRect(0, 0, pic.width, pic.height));
    svg.setTitle(QStringLiteral("Orvo"));
    svg.setDescription(QStringLiteral("The Orvo program icon"));
    QPainter p;
    // Fails when the file cannot be opened for writing.
    if (!p.begin(&svg))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    drawShape(p, pic);
    // Ending the painter is what completes the SVG document, so its result decides whether the
    // icon counts as written.
    return p.end();
}

// The program's icon for the desktop: the tray picture at each size, as
// <folder>/<size>/<name>.png, and drawn as <folder>/scalable/<name>.svg.
int writeIcons(const QString& folder, const QString& name, const QStringList& sizes)
{
    // The row is found by the end of its path. Renaming the tray picture in the table without
    // changing this text makes the function return 1.
    const QString tray = QStringLiteral("/trayIcon.png");
    for (const Picture& pic : kPictures) {
        if (!QString::fromLatin1(pic.path).endsWith(tray))
            continue;
        for (const QString& size : sizes) {
            // Works on a copy with the size replaced, so the shape is drawn afresh at each size
            // instead of being scaled from the 64-pixel picture.
            Picture sized = pic;
            // Text that is not a number converts to 0 and is refused by the test below, as are
            // negative sizes. The text also names the folder, so "48" gives 48/<name>.png.
            sized.width = sized.height = size.toInt();
            if (sized.width <= 0 || !writePicture(folder, size + QLatin1Char('/') + name + QStringLiteral(".png"), sized)) {
                QTextStream(stderr) << "cannot write the " << size << " icon\n";
                return 1;
            }
        }
        // Uses the table row itself, so the SVG keeps the row's own 64 by 64 size whichever sizes
        // were asked for.
        if (!writeSvg(folder + QStringLiteral("/scalable/") + name + QStringLiteral(".svg"), pic)) {
            QTextStream(stderr) << "cannot write the scalable icon\n";
            return 1;
        }
        return 0;
    }
    // Reached only if no row of the table is the tray picture.
    return 1;
}

}

// Returns 0 on success, 1 when something could not be written and 2 for too few arguments, so a
// build step can stop on failure.
int main(int argc, char** argv)
{
    // Lets the program run on a build machine without a display. It must be set before the
    // application object is created, which is when Qt picks its platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The icon mode needs a folder, a name and at least one size after the switch, hence more than
    // four arguments.
    if (argc > 4 && QByteArray(argv[1]) == "--icons") {
        QStringList sizes;
        for (int i = 4; i < argc; ++i)
            sizes << QString::fromLatin1(argv[i]);
        return writeIcons(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), sizes);
    }
    if (argc < 3) {
        QTextStream(stderr) << "usage: KitImageGenerator <folder> <qrc> [data.db]\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString qrc = QString::fromLocal8Bit(argv[2]);
    QStringList files;
    // Stops at the first picture that fails. The names are collected in table order, which becomes
    // their order in the resource list.
    for (const Picture& pic : kPictures) {
        const QString rel = QString::fromLatin1(pic.path);
        if (!writePicture(root, rel, pic)) {
            QTextStream(stderr) << "cannot write " << rel << "\n";
            return 1;
        }
        files << rel;
    }
    if (!writeHeads(root, files))
        return 1;

    // The list is opened only after all images have been written, so a failure above leaves an
    // existing list untouched.
    QFile out(qrc);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    QTextStream ts(&out);
    ts << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    // The alias is the path without the output folder, so the program finds a picture under the
    // same name, such as :/Img_Common/Images/General/trayIcon.png, wherever it was generated.
    for (const QString& f : files)
        ts << "  <file alias=\"" << f << "\">" << root << "/" << f << "</file>\n";
    // The third argument is optional. Whatever the database file is called, the program sees it as
    // :/database/data.db.
    if (argc > 3)
        ts << "  <file alias=\"database/data.db\">" << QString::fromLocal8Bit(argv[3])
           << "</file>\n";
    ts << "</qresource>\n</RCC>\n";
    return 0;
}
