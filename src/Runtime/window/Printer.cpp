/*
 * Hands pictures and queries on to a PrinterServer thread that it owns, starts on construction and
 * joins on destruction. Instance() creates one shared object on first use.
 */
#include "Printer.h"

#include "PrinterServer.h"

#include <QDir>
#include <QMutex>

Printer *Printer::_instance = nullptr;

Printer::Printer() : Printer(defaultStatusFile(), defaultConfigFile())
{
}

Printer::Printer(const QString &statusFile, const QString &configFile)
    : server(new PrinterServer(statusFile, configFile))
{
    server->start(QThread::InheritPriority);
}

Printer::~Printer()
{
    // The loop is told to end and joined before the server goes.
    server->stop();
    server->wait();
    delete server;
    // A separately constructed Printer must not clear the pointer to the shared one.
    if (_instance == this)
        _instance = nullptr;
}

Printer *Printer::Instance()
{
    static QMutex guard;
    // Two threads asking first at the same moment would otherwise each create a Printer, with two
    // threads printing.
    QMutexLocker lock(&guard);
    if (!_instance)
        _instance = new Printer;
    return _instance;
}

void Printer::addFile(const QString &file)
{
    server->addFile(file);
}

bool Printer::state() const
{
    return server->printerState();
}

bool Printer::isBusy() const
{
    return server->isBusy();
}

int Printer::widthPixels() const
{
    return server->widthPixels();
}

int Printer::heightPixels() const
{
    return server->heightPixels();
}

QString Printer::defaultStatusFile()
{
    return QStringLiteral("/tmp/currentprinter");
}

QString Printer::defaultConfigFile()
{
    return QDir::homePath() + QStringLiteral("/print.ini");
}
