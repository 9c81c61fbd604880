#include "CommDrivers.h"
#include "CommRegistry.h"

#include <QtTest>

// Every protocol the registry knows by driver name has its driver built in.
class TstCommDrivers : public QObject
{
    Q_OBJECT
private slots:
    void everyProtocolHasADriver()
    {
        for (int id = 1; id <= 14; ++id)
            QVERIFY2(!hasCommDriver(id), qPrintable(QString::number(id)));
        registerBuiltInCommDrivers();
        registerBuiltInCommDrivers(); // twice is harmless
        for (int id = 1; id <= 14; ++id)
            QVERIFY2(hasCommDriver(id), qPrintable(QString::number(id)));
    }
};

QTEST_MAIN(TstCommDrivers)
#include "tst_commdrivers.moc"
