/*
 * Feeds address set-ups to validateAddress() and compares the text it returns with the message
 * expected, an empty text meaning that the value is accepted. The kind argument picks the check: 0
 * for the address, 1 for the mask, 2 for the gateway and 3 for DNS. The table rows each test one
 * kind, leaving fields they do not need empty, while pageOrder() runs the kinds in sequence on one
 * complete set-up.
 */
#include "AddressValidation.h"

#include <QtTest>

namespace {
// The results are compared as whole strings, so these texts must match the validator's character
// for character.
const char* const kIp = "Invaild IP.";
const char* const kMask = "Invaild subnet mask.";
const char* const kMaskForIp = "The subnet mask is invalid for the specified IP.";
const char* const kZeros = "The combination of IP address and subnet mask is invalid. All of the bytes in the host "
                           "address section of the IP address are set to 0. Please enter a valid IP address and "
                           "subnet mask combination.";
const char* const kOnes = "The combination of IP address and subnet mask is invalid. All of the bytes in the host "
                          "address section of the IP address are set to 1. Please enter a valid IP address and "
                          "subnet mask combination.";
const char* const kGateway = "Invalid gateway.";
const char* const kGatewayForIp = "The gateway is invalid for the specified IP.";
const char* const kDns = "Invalid DNS.";
} // namespace

class tst_AddressValidation : public QObject
{
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void pageOrder();
};

void tst_AddressValidation::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("dns");
    QTest::addColumn<QString>("expected");

    // Values are streamed in the order of the addColumn() calls above; a new column has to be
    // added at the same position in both places.
    auto row = [](const char* name, int kind, const char* a, const char* m, const char* g, const char* d,
                  const char* e) {
        QTest::newRow(name) << kind << QString::fromLatin1(a) << QString::fromLatin1(m) << QString::fromLatin1(g)
                            << QString::fromLatin1(d) << QString::fromLatin1(e);
    };
    // Addresses.
    row("ip ok", 0, "192.168.1.1", "", "", "", "");
    // Upper edge of the accepted range: a first octet of 224 and a last octet of 255 are both
    // refused below.
    row("ip highest", 0, "223.255.255.254", "", "", "", "");
    row("ip multicast", 0, "224.0.0.1", "", "", "", kIp);
    row("ip last octet 255", 0, "192.168.1.255", "", "", "", kIp);
    row("ip first octet 0", 0, "0.1.2.3", "", "", "", kIp);
    row("ip three parts", 0, "192.168.1", "", "", "", kIp);
    row("ip leading space", 0, " 192.168.1.1", "", "", "", kIp);
    row("ip octet 256", 0, "10.256.1.1", "", "", "", kIp);
    // The octet does not fit in 32 bits, so this row catches a conversion that wraps or ignores
    // overflow.
    row("ip huge octet", 0, "192.99999999999.1.1", "", "", "", kIp);
    // Read as decimal, 0168 is 168 and in range, so it is the number of digits that has to be
    // refused.
    row("ip four digits", 0, "192.0168.1.1", "", "", "", kIp);
    row("ip empty", 0, "", "", "", "", kIp);
    // Masks.
    row("mask ok", 1, "192.168.1.1", "255.255.255.0", "", "", "");
    row("mask gap", 1, "192.168.1.1", "255.0.255.0", "", "", kMask);
    row("mask zero", 1, "192.168.1.1", "0.0.0.0", "", "", kMaskForIp);
    row("mask 254 first", 1, "192.168.1.1", "254.0.0.0", "", "", kMaskForIp);
    row("mask octet 256", 1, "192.168.1.1", "255.255.255.256", "", "", kMask);
    row("mask huge octet", 1, "192.168.1.1", "255.99999999999.0.0", "", "", kMask);
    row("host part zero", 1, "192.168.1.0", "255.255.255.0", "", "", kZeros);
    // A /32 mask leaves no host bits, so the host part is 0 and the zeros text is expected, not
    // the ones text.
    row("all ones mask", 1, "192.168.1.1", "255.255.255.255", "", "", kZeros);
    // One host bit is left, and it is 1 in an address ending in 1, so the host part is all ones.
    row("mask /31", 1, "192.168.1.1", "255.255.255.254", "", "", kOnes);
    // The mask leaves seven host bits: 127 & 127 is 127, all ones, though the octet is not 255. In
    // the next row 128 & 127 is 0.
    row("/25 host all ones", 1, "10.0.0.127", "255.255.255.128", "", "", kOnes);
    row("/25 host zero", 1, "10.0.0.128", "255.255.255.128", "", "", kZeros);
    // Gateways.
    row("gateway ok", 2, "192.168.1.1", "255.255.255.0", "192.168.1.254", "", "");
    row("gateway other subnet", 2, "10.0.0.5", "255.255.255.0", "10.0.1.1", "", kGatewayForIp);
    row("gateway is the address", 2, "10.0.0.5", "255.255.255.0", "10.0.0.5", "", kGatewayForIp);
    // 255 is a legal octet, so the gateway is refused for the address; 300 in the next row is not,
    // and gets the general gateway text.
    row("gateway last octet 255", 2, "10.0.0.5", "255.255.255.0", "10.0.0.255", "", kGatewayForIp);
    row("gateway octet 300", 2, "10.0.0.5", "255.255.255.0", "10.0.0.300", "", kGateway);
    row("gateway not dotted", 2, "10.0.0.5", "255.255.255.0", "10.0.0", "", kGateway);
    // DNS servers.
    row("dns ok", 3, "", "", "", "8.8.8.8", "");
    row("dns empty", 3, "", "", "", "", kDns);
    row("dns zeros", 3, "", "", "", "0.0.0.0", kDns);
    row("dns huge octet", 3, "", "", "", "8.99999999999.8.8", kDns);
}

void tst_AddressValidation::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, dns);
    QFETCH(QString, expected);
    QCOMPARE(validateAddress(kind, address, mask, gateway, dns), expected);
}

// The page's five calls on one set-up: a good one passes them all, and an
// empty Alt DNS fails though the DNS passes.
void tst_AddressValidation::pageOrder()
{
    const QString ip = "192.168.1.1", mask = "255.255.255.0", gw = "192.168.1.254";
    // Kinds 0 to 2 must pass with a null DNS text, so they may not look at that field.
    for (int kind = 0; kind < 3; ++kind)
        QVERIFY(validateAddress(kind, ip, mask, gw, QString()).isEmpty());
    QVERIFY(validateAddress(3, ip, mask, gw, "8.8.8.8").isEmpty());
    QCOMPARE(validateAddress(3, ip, mask, gw, ""), QString::fromLatin1(kDns));
}

QTEST_GUILESS_MAIN(tst_AddressValidation)
#include "tst_AddressValidation.moc"
