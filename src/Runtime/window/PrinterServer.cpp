/*
 * Prints queued picture files on a thread of its own. addFile wakes run(), which checks the status
 * file, converts the first picture to a PCL job beside it, sends the job to the device and only
 * then takes the entry off the queue. One mutex guards the queue, the counters, the page settings
 * and the device name; run() copies what it needs and converts and sends without the lock, so
 * callers are not held up by a print. When a step fails, the whole queue is dropped and its
 * pictures deleted.
 */
#include "PrinterServer.h"

#include "PrinterDevice.h"
#include "WholeFileWriter.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutexLocker>
#include <QSaveFile>

namespace {

const char Esc = 0x1b;
const qint64 MaxConfigBytes = 64 * 1024;

QByteArray command(const char *text)
{
    return QByteArray(1, Esc) + text;
}

// Builds a parameterised PCL command: "&l", 1, 'X' becomes ESC&l1X.
QByteArray command(const char *prefix, long long value, char suffix)
{
    return QByteArray(1, Esc) + prefix + QByteArray::number(value) + suffix;
}

// Turns the paper number used in this file into PCL's page size code, for example 842 (A4) into
// 26. An unknown number gives an empty result, and the job then carries no page size command.
QByteArray pageSizeCode(int paper)
{
    switch (paper) {
    case 540: return "80";
    case 595: return "25";
    case 624: return "90";
    case 649: return "91";
    case 684: return "81";
    case 709: return "100";
    case 756: return "1";
    case 792: return "2";
    case 842: return "26";
    case 1008: return "3";
    case 1191: return "27";
    case 1224: return "6";
    default: return QByteArray();
    }
}

// The sizes are tabulated for a resolution of 150 and multiplied up: A4 portrait at 300 gives k =
// 2 and 2336 by 3306 pixels. For a paper outside the three cases the earlier pixel sizes stay.
void setPageSize(PrinterServer::Page &page, int paper)
{
    const int k = int(page.resolution / 150);
    const bool landscape = page.orientation == 1;
    page.paper = paper;
    switch (paper) {
    case 1191:
        page.widthPixels = (landscape ? 2416 : 1680) * k;
        page.heightPixels = (landscape ? 1653 : 2380) * k;
        break;
    case 842:
        page.widthPixels = (landscape ? 1688 : 1168) * k;
        page.heightPixels = (landscape ? 1140 : 1653) * k;
        break;
    case 792:
        page.widthPixels = (landscape ? 1584 : 1200) * k;
        page.heightPixels = (landscape ? 1175 : 1550) * k;
        break;
    default:
        break;
    }
}

// The value after the one ":" of a status field.
QString fieldValue(const QStringList &fields, int index)
{
    // value() yields an empty string past the end of the list, so a status with too few fields
    // reads as empty values.
    const QString field = fields.value(index);
    const int colon = field.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : field.mid(colon + 1).trimmed();
}

} // namespace

PrinterServer::PrinterServer(const QString &statusFile, const QString &configFile)
    : statusPath(statusFile), configPath(configFile)
{
}

// The thread uses the members, so it must have ended before they are destroyed. Repeating stop()
// and wait() after the owner has called them does no harm.
PrinterServer::~PrinterServer()
{
    stop();
    wait();
}

// Wakes run() if it is sleeping. A job already under way is finished first, since the flag is read
// only at the top of the loop; files still queued then stay unprinted on disk.
void PrinterServer::stop()
{
    QMutexLocker lock(&mutex);
    stopping = true;
    wake.wakeAll();
}

void PrinterServer::addFile(const QString &file)
{
    QMutexLocker lock(&mutex);
    // run() sleeps only while the queue is empty, so only the first entry needs to wake it.
    if (queue.isEmpty())
        wake.wakeAll();
    queue << file;
    ++pending;
    // The tenth waiting file sets busy, and run() clears it once fewer than ten are left. The
    // picture being printed still counts.
    if (pending > 9)
        busy = true;
}

bool PrinterServer::checkPrinterOn()
{
    // exists() follows links, so a link whose target is missing would look like no file; it is
    // passed on to the read below instead. Only a status path that is really absent clears the
    // device. A failed read returns false and leaves the last state as it was.
    if (!QFileInfo::exists(statusPath) && !QFileInfo(statusPath).isSymLink()) {
        qDebug() << "There is no printer available.";
        QMutexLocker lock(&mutex);
        printerOn = false;
        device.clear();
        return false;
    }
    // Whoever can write this file chooses where jobs go.
    QByteArray status;
    if (!PrinterDevice::readTrustedFile(statusPath, &status))
        return false;
    // As a text-mode read gives it.
    status.replace("\r", "");
    // Fields go by position and their labels are not checked: "a:x;b:ON;c:/dev/lp0" means on, with
    // device /dev/lp0. The device is stored even when the printer is off.
    const QStringList fields = QString::fromLocal8Bit(status).split(QLatin1Char(';'));
    const bool on = fieldValue(fields, 1) == QLatin1String("ON");
    if (!on)
        qDebug() << "Current printer is OFF";
    QMutexLocker lock(&mutex);
    printerOn = on;
    device = fieldValue(fields, 2);
    return on;
}

void PrinterServer::readPrintConfig()
{
    if (!QFileInfo::exists(configPath)) {
        qDebug() << "There is no available config for the printer";
        return;
    }
    QFile f(configPath);
    // A configuration is a few short lines: a special file in its place
    // is no configuration, and more than this is not read.
    if (!QFileInfo(configPath).isFile() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QByteArray text = f.read(MaxConfigBytes);
    // Taken only after the file has been read, so nobody waits for the disk.
    QMutexLocker lock(&mutex);
    readConfig(text, page);
}

// Lines count by position after blank ones are dropped: the second gives the orientation, the
// third the paper. The names before "=" are not checked. A missing line or unknown word leaves
// that setting as it was.
void PrinterServer::readConfig(const QByteArray &text, Page &page)
{
    QStringList lines;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << QString::fromLocal8Bit(line).trimmed();
    }
    auto value = [&lines](int index) { return lines.value(index).section(QLatin1Char('='), 1).trimmed(); };
    const QString orientation = value(1);
    if (orientation == QLatin1String("Portrait"))
        page.orientation = 0;
    else if (orientation == QLatin1String("Landscape"))
        page.orientation = 1;
    const QString paper = value(2);
    int code = page.paper;
    if (paper == QLatin1String("A3"))
        code = 1191;
    else if (paper == QLatin1String("A4"))
        code = 842;
    else if (paper == QLatin1String("Letter"))
        code = 792;
    // The pixels follow the orientation too, where the paper stays.
    setPageSize(page, code);
}

// Besides answering, this reloads the page settings when the printer is on. run() calls only
// checkPrinterOn, so a changed configuration reaches jobs through this call.
bool PrinterServer::printerState()
{
    const bool on = checkPrinterOn();
    if (on)
        readPrintConfig();
    return on;
}

bool PrinterServer::isBusy() const
{
    QMutexLocker lock(&mutex);
    return busy;
}

int PrinterServer::widthPixels() const
{
    QMutexLocker lock(&mutex);
    return page.widthPixels;
}

int PrinterServer::heightPixels() const
{
    QMutexLocker lock(&mutex);
    return page.heightPixels;
}

int PrinterServer::pendingCount() const
{
    QMutexLocker lock(&mutex);
    return pending;
}

QString PrinterServer::printerDevice() const
{
    QMutexLocker lock(&mutex);
    return device;
}

// Deletes the pictures as well as the entries, including those added while the failed job was
// being worked on.
void PrinterServer::dropQueue()
{
    QMutexLocker lock(&mutex);
    for (const QString &file : qAsConst(queue))
        QFile::remove(file);
    queue.clear();
    pending = 0;
    busy = false;
}

void PrinterServer::run()
{
    for (;;) {
        {
            QMutexLocker lock(&mutex);
            // The condition is tested again after each wake-up, as a wait may end without cause.
            while (queue.isEmpty() && !stopping)
                wake.wait(&mutex);
            if (stopping)
                return;
        }
        if (!checkPrinterOn()) {
            qDebug() << "The printer is not available presently.";
            dropQueue();
            continue;
        }
        QString file;
        Page current;
        QString target;
        {
            QMutexLocker lock(&mutex);
            // The entry is copied, not taken, so that a failure still finds it in the queue and
            // dropQueue deletes its picture.
            file = queue.first();
            current = page;
            target = device;
        }
        if (!ConvertImageToPCL(file, current) || !sendJob(file, target)) {
            dropQueue();
            continue;
        }
        QMutexLocker lock(&mutex);
        if (!queue.isEmpty())
            queue.removeFirst();
        --pending;
        if (pending < 10)
            busy = false;
    }
}

// Packs a row for PCL compression mode 2, shortening only runs of zeros. A literal run is its
// length minus one, then the bytes; a zero run is the negated length minus one, then a single 0.
// The bytes 00 00 00 05 07 become FE 00 01 05 07.
QByteArray PrinterServer::encodeRow(const uchar *bytes, int count)
{
    QByteArray out;
    QByteArray literal;
    int zeros = 0;
    for (int i = 0; i < count; ++i) {
        const uchar b = bytes[i];
        if (b != 0) {
            if (zeros > 0) {
                out.append(char(qint8(-(zeros - 1))));
                out.append('\0');
                zeros = 0;
            }
            literal.append(char(b));
            // A run holds at most 128 bytes, so a full one is written out at once; for zeros the
            // matching header is 0x81, which is -127.
            if (literal.size() == 128) {
                out.append(char(127));
                out.append(literal);
                literal.clear();
            }
        } else {
            if (!literal.isEmpty()) {
                out.append(char(literal.size() - 1));
                out.append(literal);
                literal.clear();
            }
            if (++zeros == 128) {
                out.append(char(0x81));
                out.append('\0');
                zeros = 0;
            }
        }
    }
    // Zeros still being counted at the end are not written, since the printer fills up a short row
    // with blanks: 05 00 00 becomes just 00 05.
    if (!literal.isEmpty()) {
        out.append(char(literal.size() - 1));
        out.append(literal);
    }
    return out;
}

// Writes the job to the picture's name plus ".pcl" and deletes the picture on success. On failure
// the picture stays for dropQueue to remove.
bool PrinterServer::ConvertImageToPCL(const QString &file, const Page &page)
{
    if (!QFileInfo::exists(file)) {
        qDebug() << QStringLiteral("ConvertImageToPCL error, file %1 does not exist.").arg(file);
        return false;
    }
    // The job takes its name, and the picture goes, only once every byte of
    // the job is on disk.
    QSaveFile job(file + QStringLiteral(".pcl"));
    if (!job.open(QIODevice::WriteOnly))
        return false;
    QByteArray header = command("E") + command("&l", 1, 'X') + command("&l", 0, 'U') + command("&l", 0, 'Z');
    const QByteArray size = pageSizeCode(page.paper);
    if (!size.isEmpty())
        header += QByteArray(1, Esc) + "&l" + size + 'A';
    if (page.orientation == 0 || page.orientation == 1)
        header += command("&l", page.orientation, 'O');
    header += command("&k", 2, 'G');
    job.write(header);

    QImage image(file);
    if (image.isNull()) {
        // A job without a picture is of no use to anyone.
        job.cancelWriting();
        job.commit();
        return false;
    }
    // A leading "~" in the file name selects a picture scaled to a fixed width, centred and
    // printed at 300 dpi; others print from the current position at the page's own resolution.
    const bool centred = QFileInfo(file).fileName().startsWith(QLatin1Char('~'));
    if (centred) {
        image = image.scaledToWidth(page.paper == 1191 ? 3200 : 2240, Qt::FastTransformation);
        // Brings the page pixels to 300 dpi. A4 portrait at 150 has 1168 pixels, so f = 2 gives
        // 2336, and a picture 2240 wide starts at (2336 - 2240) / 2 = 48.
        const int f = int(300 / page.resolution);
        job.write(command("*p", (f * page.widthPixels - image.width()) / 2, 'X'));
        job.write(command("*p", (f * page.heightPixels - image.height()) / 2, 'Y'));
        job.write(command("*t", 300, 'R'));
    } else {
        job.write(command("*t", page.resolution, 'R'));
    }
    if (image.format() != QImage::Format_Mono)
        image = image.convertToFormat(QImage::Format_Mono, Qt::MonoOnly);
    // PCL prints 1 bits dark: the rows are inverted exactly when colour 1
    // is the lighter of the two.
    const QVector<QRgb> colours = image.colorTable();
    const bool invert = colours.size() >= 2 && qGray(colours.at(1)) > qGray(colours.at(0));

    job.write(command("*r", 0, 'F') + command("*r", image.height(), 'T') + command("*r", image.width(), 'S')
              + command("*r", 1, 'A') + command("*b", 2, 'M'));
    const int rowBytes = (image.width() + 7) / 8;
    QByteArray row(rowBytes, '\0');
    // Keeps only the bits of the last byte that belong to the picture: a width of 10 needs two
    // bytes, and the mask 0xC0 keeps the top two bits of the second.
    const uchar lastMask = image.width() % 8 ? uchar(0xff << (8 - image.width() % 8)) : 0xff;
    int blank = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        bool any = false;
        for (int i = 0; i < rowBytes; ++i) {
            // Inverting comes before masking, because it would otherwise turn cleared padding into
            // dark dots at the right edge.
            uchar b = invert ? uchar(~line[i]) : line[i];
            if (i == rowBytes - 1)
                b &= lastMask; // the padding bits are no picture
            row[i] = char(b);
            any = any || b != 0;
        }
        // Blank rows are only counted, and one vertical move replaces them before the next printed
        // row. Blank rows at the end of the picture are not sent.
        if (!any) {
            ++blank;
            continue;
        }
        if (blank > 0) {
            job.write(command("*b", blank, 'Y'));
            blank = 0;
        }
        const QByteArray encoded = encodeRow(reinterpret_cast<const uchar *>(row.constData()), rowBytes);
        // The command announces how many raw bytes follow, so the encoded row must come directly
        // after it.
        job.write(command("*b", encoded.size(), 'W'));
        job.write(encoded);
    }
    job.write(command("*rC") + command("E"));
    if (!WholeFileWriter::commit(job))
        return false;
    QFile::remove(file);
    return true;
}

// The job file is deleted whether or not the device took it, so a failed job is not retried. If
// the job cannot be opened, nothing is sent.
bool PrinterServer::sendJob(const QString &file, const QString &device)
{
    const QString jobPath = file + QStringLiteral(".pcl");
    QFile job(jobPath);
    if (!job.exists()) {
        qDebug() << QStringLiteral("Print error, File %1 does not exist.").arg(jobPath);
        return false;
    }
    bool ok = job.open(QIODevice::ReadOnly);
    const QByteArray data = ok ? job.readAll() : QByteArray();
    job.close();
    ok = ok && PrinterDevice::write(device, data);
    if (!ok)
        qDebug() << "Print error.";
    QFile::remove(jobPath);
    return ok;
}
