#pragma once

#include "SerialService.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// "BRIGHTEK Micro Printer": a text printer on a serial port of the remote
// box. Every value written to its variable is a text to print; one message
// goes out per pass, nothing is polled.
class fpService : public SerialService
{
    Q_OBJECT
public:
    // The 264-byte record of tunnel type 11.
    enum Layout {
        Size = SerialRecordLayout::of(SerialRecordLayout::Printer).size,
        StatusAt = SerialRecordLayout::of(SerialRecordLayout::Printer).statusAt,
        MaxTextBytes = 254
    };

    explicit fpService(const CommConnection &first);

    static SerialTraits traits();
    static void registerDriver();
    // The text as the printer gets it, in pieces of at most MaxTextBytes
    // that never cut a character in two; empty for an empty text.
    static QList<QByteArray> printPieces(const QString &text);

    int registerVariable(CommVariable *var) override;
    int readValue(CommVariable *var, char *buf, int length) override;
    int writeValue(CommVariable *var, const char *data, int length) override;
    int addVariable(CommVariable *var) override;

    int queuedTexts();

public slots:
    void slot_run();

protected:
    DriverConnection *newConnection(const CommConnection &rec) override;
    bool writeStep(DriverConnection *conn) override;
    bool scheduleStep(DriverConnection *conn) override;
    bool readStep(DriverConnection *conn) override;
    bool completionStep(DriverConnection *conn) override;
    // Sends the next piece of the oldest text; false when nothing waits.
    bool sendNextText();

private:
    QStringList printQueue;         // guarded by valueMutex
    QList<QByteArray> m_pieces;     // the rest of a long text, service thread only
};
