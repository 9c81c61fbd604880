#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

// The print service's worker: turns queued picture files into PCL 5 raster
// jobs and copies each job to the printer device the panel software names.
class PrinterServer : public QThread
{
public:
    // The panel software's printer-status and print configuration files.
    PrinterServer(const QString &statusFile, const QString &configFile);
    ~PrinterServer() override;

    void addFile(const QString &file);
    bool checkPrinterOn();
    void readPrintConfig();
    bool printerState();
    // Ends the loop; the thread is joined by the caller.
    void stop();

    bool isBusy() const;
    int widthPixels() const;
    int heightPixels() const;
    int pendingCount() const;
    QString printerDevice() const;

    struct Page
    {
        int paper = 842;
        int orientation = 0;
        unsigned int resolution = 150;
        int widthPixels = 1168;
        int heightPixels = 1653;
    };
    // Takes the paper and orientation of a print configuration's text:
    // the second line names the orientation, the third the paper.
    static void readConfig(const QByteArray &text, Page &page);
    // Writes the job "file.pcl" for a picture file and deletes the picture.
    static bool ConvertImageToPCL(const QString &file, const Page &page);
    // Copies the job of a picture file to the device and deletes the job.
    static bool sendJob(const QString &file, const QString &device);
    // One raster row, packed with runs of zero bytes only.
    static QByteArray encodeRow(const uchar *bytes, int count);

protected:
    void run() override;

private:
    void dropQueue();

    const QString statusPath;
    const QString configPath;
    mutable QMutex mutex;
    QWaitCondition wake;
    int pending = 0;
    bool busy = false;
    bool printerOn = false;
    bool stopping = false;
    QString device;
    QStringList queue;
    Page page;
};
