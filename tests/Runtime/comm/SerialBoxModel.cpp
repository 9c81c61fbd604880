/*
 * Answers driver records for box channels 0 and 1 from one shared set of memory images. Both
 * handlers lead to handle, which logs the request, reads or changes the area's image and sends
 * back a copy of the request with data and status filled in. The public fields are consulted at
 * each record, so a test can change them between requests.
 */
#include "SerialBoxModel.h"

SerialBoxModel::SerialBoxModel()
{
    // Areas 0 and 1 hold bits, 3 and 4 two-byte words; handle takes an area without an entry as
    // two-byte words too.
    for (int a : {0, 1})
        m_units.insert(a, 0);
    for (int a : {3, 4})
        m_units.insert(a, 2);
    m_box.setRecordHandler(0, [this](const QByteArray &r, std::function<void(const QByteArray &)> answer) {
        handle(r, answer);
    });
    m_box.setRecordHandler(1, [this](const QByteArray &r, std::function<void(const QByteArray &)> answer) {
        handle(r, answer);
    });
}

bool SerialBoxModel::listen(const QHostAddress &host)
{
    return m_box.listen(host, 3636);
}

QByteArray &SerialBoxModel::image(int area)
{
    // Creates the image on first use. 0x20000 bytes are 65536 words of two bytes; a shorter image
    // given to setImage is padded with zeros at the next call.
    QByteArray &img = m_images[area];
    // Room for every 16-bit address of a word area.
    constexpr int Room = 0x20000;
    if (img.size() < Room)
        img.append(QByteArray(Room - img.size(), '\0'));
    return img;
}

QList<DriverMessage> SerialBoxModel::readsOf(int area) const
{
    QList<DriverMessage> out;
    for (const DriverMessage &m : requests) {
        if (m.direction() == DriverMessage::Read && (area < 0 || m.area() == area))
            out.append(m);
    }
    return out;
}

QList<DriverMessage> SerialBoxModel::writes() const
{
    QList<DriverMessage> out;
    for (const DriverMessage &m : requests) {
        if (m.direction() == DriverMessage::Write)
            out.append(m);
    }
    return out;
}

void SerialBoxModel::handle(const QByteArray &record, const std::function<void(const QByteArray &)> &answer)
{
    const DriverMessage req(record);
    // Logged before the answering check, so requests left unanswered can still be counted.
    requests.append(req);
    if (!answering)
        return;
    DriverMessage rep(record);
    const int unit = m_units.value(req.area(), 2);
    QByteArray &img = image(req.area());
    if (unit > 0) {
        // With 2-byte units, start 10 and count 3 cover bytes 20 to 25. A range past the image
        // changes neither image nor reply data.
        const int at = req.start() * unit;
        const int n = qMin(req.count() * unit, DriverMessage::DataSize);
        if (at + n <= img.size()) {
            if (req.direction() == DriverMessage::Read)
                rep.setData(img.constData() + at, n);
            else
                img.replace(at, n, QByteArray(req.data(), n));
        }
    } else {
        for (int i = 0; i < req.count() && i < DriverMessage::DataSize * 8; ++i) {
            // Start 13 and i = 2 give k = 15: bit 7 of image byte 1, but bit 2 of data byte 0.
            // Clear bits are written too, as the reply still holds the request's data.
            const int k = req.start() + i;
            if (k / 8 >= img.size())
                break;
            if (req.direction() == DriverMessage::Read) {
                const bool set = quint8(img.at(k / 8)) & (1u << (k % 8));
                char *d = rep.data();
                if (set)
                    d[i / 8] = char(quint8(d[i / 8]) | (1u << (i % 8)));
                else
                    d[i / 8] = char(quint8(d[i / 8]) & ~(1u << (i % 8)));
            } else {
                const bool set = quint8(req.data()[i / 8]) & (1u << (i % 8));
                if (set)
                    img[k / 8] = char(quint8(img.at(k / 8)) | (1u << (k % 8)));
                else
                    img[k / 8] = char(quint8(img.at(k / 8)) & ~(1u << (k % 8)));
            }
        }
    }
    rep.setStatus(forcedStatus);
    // Runs last, so it can override the data and the forced status.
    if (tamper)
        tamper(req, rep);
    answer(rep.bytes());
}
