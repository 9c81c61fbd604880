#pragma once

#include <QString>

class PrinterServer;

// The print service for panels with a PCL printer: pictures handed in are
// printed in order by a thread of its own.
class Printer
{
public:
    Printer();
    // Paths of the printer-status and print configuration files.
    Printer(const QString &statusFile, const QString &configFile);
    virtual ~Printer();

    static Printer *Instance();

    void addFile(const QString &file);
    bool state() const;
    bool isBusy() const;
    int widthPixels() const;
    int heightPixels() const;

    static QString defaultStatusFile();
    static QString defaultConfigFile();

private:
    static Printer *_instance;
    PrinterServer *server = nullptr;
};
