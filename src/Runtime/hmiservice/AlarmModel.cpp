/*
 * Turns alarm state changes into table rows whose cells hold the alarm text, class, status, key
 * and state code. updateAlarm takes a buffered alarm, stamps it with the current time and sends it
 * by kind to updateAnalog or updateDiscrete, which find its row by key and then insert, rewrite or
 * remove it according to m_alarmMode. Mode 4 adds a row per change and trims old ones, mode 5
 * ignores updates, and the other modes work on one row per alarm. System alarms take their own
 * path through addSystemAlarm and are marked by state "9", which the searches use to keep them
 * apart. Discrete alarms also write an acknowledge bit back to a tag and drive the sound signal.
 */
#include "AlarmModel.h"

#include "AlarmAdmin.h"
#include "AlarmClass.h"
#include "AlarmEvaluation.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "RuntimeGlobals.h"
#include "TagApi.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTime>
#include <QTimer>
#include <QVariant>

namespace {
// The order matches the state codes 0 to 4 stored in column 9, which data() maps to colours.
enum Status { Came, CameWent, CameAck, CameAckWent, CameWentAck };

// The parentheses enclose what happened earlier, and the latest event stands outside. With the
// class texts "C", "G" and "Q", CameAckWent gives "(CQ)G" and CameWentAck gives "(CG)Q".
QString statusText(const AlarmClass *c, Status s)
{
    const QString &C = c->statusCame;
    const QString &G = c->statusWent;
    const QString &Q = c->statusAcknowledged;
    switch (s) {
    case Came:
        return C;
    case CameWent:
        return QLatin1Char('(') + C + QLatin1Char(')') + G;
    case CameAck:
        return QLatin1Char('(') + C + QLatin1Char(')') + Q;
    case CameAckWent:
        return QLatin1Char('(') + C + Q + QLatin1Char(')') + G;
    case CameWentAck:
        return QLatin1Char('(') + C + G + QLatin1Char(')') + Q;
    }
    return QString();
}

QColor namedColour(const QString &name)
{
    QColor c;
    c.setNamedColor(name);
    return c;
}

// The record fields the rows use, for either kind.
struct Record
{
    int number = 0;
    int classNumber = 0;
    int group = 0;
    QString text;
    QString connectionName;
    // -1 means that there is no acknowledge tag or bit. Analog alarms keep it, and writeAckBit
    // then does nothing.
    int ackTag = -1;
    int ackBit = -1;
};

// The key carries the kind in its lowest bit: analog records use even keys, discrete ones odd
// keys. Key 14 leads to analog alarm 7 and key 15 to discrete alarm 7. Returns false when no
// record exists, so callers must drop the update before reading r.
bool recordFor(const BufferedAlarm *entry, Record *r)
{
    if (entry->kind == 0) {
        const AnalogAlarm *a = getAnalogAlarm(entry->key / 2);
        if (!a)
            return false;
        *r = {a->id, a->classNumber, a->group, a->text, a->connectionName, -1, -1};
        return true;
    }
    const DiscreteAlarm *d = getDiscreteAlarm((entry->key - 1) / 2);
    if (!d)
        return false;
    *r = {d->id, d->classNumber, d->group, d->text, d->connectionName, d->tagId, d->ackBit};
    return true;
}

const char *textContext()
{
    return getReleaseVersion() == 401 ? "AlarmModel" : "AlarmView";
}

QString translated(const QString &text)
{
    // The bytes must be UTF-8, as translate() decodes its source text that way. A text without a
    // translation comes back unchanged.
    return QCoreApplication::translate(textContext(), text.toUtf8().constData());
}

// A new alarm row's cells, in the column order of the header.
QStringList rowCells(const QString &text, const BufferedAlarm *entry, const Record &rec, const AlarmClass *c,
                     Status s, int state, const QString &time, const QString &date)
{
    // Other methods address these cells by position: 1 is the class number, 2 the alarm number, 6
    // the group, 7 the connection, 8 the key and 9 the state. Moving a cell means changing each of
    // those places and the header list too.
    return {text, QString::number(entry->classNumber), QString::number(rec.number), time, date, statusText(c, s),
            QString::number(rec.group), rec.connectionName, QString::number(entry->key), QString::number(state)};
}

// The cells a state change rewrites in an existing row.
template <typename SetCell>
void refreshCells(SetCell set, const AlarmClass *c, Status s, int state, const QString &time, const QString &date)
{
    set(5, statusText(c, s));
    set(9, QString::number(state));
    set(3, time);
    set(4, date);
}
} // namespace

AlarmModel::AlarmModel(int rows, int columns, QObject *parent) : QStandardItemModel(rows, columns, parent)
{
    static const char *const headers[] = {QT_TR_NOOP("Text"),   QT_TR_NOOP("Name"),   QT_TR_NOOP("Number"),
                                          QT_TR_NOOP("Time"),   QT_TR_NOOP("Date"),   QT_TR_NOOP("Status"),
                                          QT_TR_NOOP("GR"),     QT_TR_NOOP("PLC"),    QT_TR_NOOP("ID"),
                                          QT_TR_NOOP("state")};
    // The second bound keeps a model built with fewer than ten columns from setting headers it
    // does not have.
    for (int i = 0; i < 10 && i < columns; ++i)
        setHeaderData(i, Qt::Horizontal, tr(headers[i]), Qt::EditRole);
    m_alarmClasses = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

// Derives the row colour and the shown class name on request, so the cells keep the raw class
// number and state code that the rest of the model reads back.
QVariant AlarmModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QStandardItemModel::data(index, role);
    const int row = index.row();
    if (role == Qt::BackgroundRole) {
        const AlarmClass *c = AlarmAdmin::getAlarmClass(int(cellText(row, 1).toUInt()));
        if (c) {
            switch (cellText(row, 9).toUInt()) {
            case 0:
                return namedColour(c->colourCame);
            case 1:
                return namedColour(c->colourWent);
            case 2:
                return namedColour(c->colourAcknowledged);
            // States 3 and 4 differ only in whether the alarm went or was acknowledged last, so
            // they share one colour.
            case 3:
            case 4:
                return namedColour(c->colourWentAcknowledged);
            default:
                break;
            }
        }
    } else if (role == Qt::DisplayRole && index.column() == 1) {
        const QString stored = cellText(row, 1);
        bool ok = false;
        const uint n = stored.toUInt(&ok);
        const AlarmClass *c = ok ? AlarmAdmin::getAlarmClass(int(n)) : nullptr;
        // System alarm rows already store the display name here. Text that is not a number, or a
        // number without a class, is shown as stored.
        return c ? c->displayName : stored;
    }
    return QStandardItemModel::data(index, role);
}

QString AlarmModel::cellText(int row, int column) const
{
    // Reads the item itself rather than going through data(), which would return the display name
    // for column 1 instead of the stored class number, and which calls this method in turn.
    const QStandardItem *it = item(row, column);
    return it ? it->data(Qt::DisplayRole).toString() : QString();
}

void AlarmModel::setCellText(int row, int column, const QString &text)
{
    setData(index(row, column), text, Qt::EditRole);
    // Column 7 is announced separately, so a write to it has to come through here for
    // languageChange to be sent.
    if (column == 7)
        emit languageChange(row, 7, text);
}

bool AlarmModel::containsClass(int classNumber) const
{
    return m_alarmClasses.contains(QString::number(classNumber));
}

int AlarmModel::findRowById(int id) const
{
    const auto cached = rowOfKey.constFind(id);
    // A persistent index follows its row as others are inserted above it, and turns invalid once
    // the row is removed. That is why validity is checked before the cached row is used.
    if (cached != rowOfKey.constEnd() && cached->isValid())
        return cached->row();
    for (int row = 0; row < rowCount(); ++row) {
        // A system alarm row carries no alarm.
        if (cellText(row, 9) == QLatin1String("9"))
            continue;
        bool ok = false;
        // Testing ok as well matters for key 0, since toInt() also returns 0 for text that is not
        // a number.
        if (cellText(row, 8).toInt(&ok) == id && ok) {
            // The scan runs from the top, so the remembered row is the newest one with this key.
            // The cache is mutable to allow this in a const method.
            rowOfKey.insert(id, QPersistentModelIndex(index(row, 0)));
            return row;
        }
    }
    return -1;
}

int AlarmModel::findSystemAlarmRow(int number) const
{
    for (int row = 0; row < rowCount(); ++row) {
        bool ok = false;
        // The state has to be "9" as well, because an ordinary alarm may carry the same number.
        if (cellText(row, 2).toInt(&ok) == number && ok && cellText(row, 9) == QLatin1String("9"))
            return row;
    }
    return -1;
}

void AlarmModel::insertRowCells(const QStringList &cells)
{
    QList<QStandardItem *> items;
    // Cells beyond the given list become empty items, so the row fills all columns. Column 7 is
    // left blank here and set below through setCellText, which sends languageChange only once the
    // row exists.
    for (int c = 0; c < columnCount(); ++c)
        items << new QStandardItem(c < cells.size() && c != 7 ? cells.at(c) : QString());
    insertRow(0, items);
    bool ok = false;
    const int key = cells.value(8).toInt(&ok);
    // Replaces an older entry for the same key, so in the history mode findRowById returns the
    // latest state change. System alarms are left out because they all carry key 0.
    if (ok && cells.value(9) != QLatin1String("9"))
        rowOfKey.insert(key, QPersistentModelIndex(index(0, 0)));
    if (columnCount() > 7 && cells.size() > 7)
        setCellText(0, 7, cells.at(7));
}

void AlarmModel::trimHistory()
{
    // Outside the history mode the rows are bounded by the alarm buffer.
    if (m_alarmMode != 4 || rowCount() < MaxHistoryRows)
        return;
    // Cuts from the bottom, where the oldest rows are. Reaching 512 rows removes rows 461 to 511,
    // 51 at once, so trimming is not repeated on each following insert.
    removeRows(TrimTo, rowCount() - TrimTo);
}

void AlarmModel::addSystemAlarm(int number, const QString &text, const QString &text2)
{
    // System alarms belong to class 3, so a view without that class ignores them, as does mode 1.
    if (!m_alarmClasses.contains(QStringLiteral("3")) || m_alarmMode == 1)
        return;
    const int row = findSystemAlarmRow(number);
    const AlarmClass *c = AlarmAdmin::getAlarmClass(3);
    if (!c)
        return;
    const QString time = QTime::currentTime().toString(Qt::TextDate);
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QStringList cells{text, c->displayName, QString::number(number), time, date, tr("C"), QStringLiteral("0"),
                            text2, QStringLiteral("0"), QStringLiteral("9")};
    if (row == -1 && m_alarmMode != 4) {
        insertRowCells(cells);
        // One queue entry goes with one timer, and slot_deleteSysAlarm takes one entry per call.
        // The two statements must stay paired.
        pendingSystemAlarms.append({number, text, text2});
        QTimer::singleShot(m_systemAlarmMs, this, &AlarmModel::slot_deleteSysAlarm);
    } else if (row != -1 && (m_alarmMode == 0 || m_alarmMode == 2 || m_alarmMode == 3)) {
        // A repeat while the row still stands only renews its time and date. No second timer is
        // started, so the row goes when the first one fires.
        setCellText(row, 3, time);
        setCellText(row, 4, date);
    }
    if (m_alarmMode == 4) {
        insertRowCells(cells);
        trimHistory();
    }
    // The row was looked up before any insertion, so the first occurrence reports -1.
    emit completeUpdateAllData(row);
}

void AlarmModel::slot_deleteSysAlarm()
{
    if (pendingSystemAlarms.isEmpty())
        return;
    // The timer does not say which alarm it was started for. Taking the oldest entry relies on
    // timers with equal delays firing in the order they were started.
    const int row = findSystemAlarmRow(pendingSystemAlarms.first().number);
    pendingSystemAlarms.removeFirst();
    if (row != -1)
        removeRow(row);
}

void AlarmModel::clearAlarms()
{
    // Dropped together with the rows, since each cached index would be invalid afterwards.
    rowOfKey.clear();
    removeRows(0, rowCount());
}

// Only asks for the acknowledgement by signal and changes no cell itself. System rows, alarms no
// longer buffered and classes that need no acknowledgement are ignored.
void AlarmModel::slot_ackClicked(int curRow)
{
    if (curRow < 0 || curRow >= rowCount() || cellText(curRow, 9) == QLatin1String("9"))
        return;
    const BufferedAlarm *entry = AlarmAdmin::findBufferedAlarm(cellText(curRow, 8).toInt());
    if (!entry)
        return;
    const AlarmClass *c = AlarmAdmin::getAlarmClass(entry->classNumber);
    if (!c || !c->ackRequired)
        return;
    const int group = cellText(curRow, 6).toInt();
    // Group numbers start at 1. With group 0 the single alarm is acknowledged by key, while a row
    // in group 3 asks for the whole of group 3.
    if (group < 1)
        emit ackAlarm(entry->key);
    else
        emit ackAlarmGroup(group);
}

QString AlarmModel::infoText(int row) const
{
    const QString none = tr("No info text available.");
    if (row < 0 || row >= rowCount())
        return none;
    const int id = cellText(row, 8).toInt();
    // Key 0 is what system alarm rows store, and they have no record to look up.
    if (id == 0)
        return none;
    QString info;
    // An odd key is a discrete alarm and an even one an analog alarm, the same split as in
    // recordFor.
    if (id & 1) {
        const DiscreteAlarm *d = getDiscreteAlarm((id - 1) / 2);
        if (d)
            info = d->infoText;
    } else {
        const AnalogAlarm *a = getAnalogAlarm(id / 2);
        if (a)
            info = a->infoText;
    }
    return info.isEmpty() ? none : info;
}

void AlarmModel::updateAlarm(const BufferedAlarm *entry)
{
    if (!entry || m_alarmMode == 5)
        return;
    const QString date = QDate::currentDate().toString(Qt::ISODate);
    const QString time = QTime::currentTime().toString(Qt::TextDate);
    if (entry->kind == 0)
        updateAnalog(entry, time, date);
    else if (entry->kind == 1)
        updateDiscrete(entry, time, date);
}

void AlarmModel::updateAnalog(const BufferedAlarm *entry, const QString &time, const QString &date)
{
    const int row = findRowById(entry->key);
    if (entry->classNumber == -1)
        return;
    const AlarmClass *c = AlarmAdmin::getAlarmClass(entry->classNumber);
    Record rec;
    // Both lookups have to succeed before c and rec are used. The view's class filter is tested
    // against the configured record, not the buffered entry.
    if (!c || !recordFor(entry, &rec) || !containsClass(rec.classNumber))
        return;
    const int code = entry->state;
    auto newRow = [&](Status s, int state) {
        insertRowCells(rowCells(alarmText(0, rec.text), entry, rec, c, s, state, time, date));
    };
    auto refresh = [&](Status s, int state) {
        refreshCells([&](int column, const QString &text) { setCellText(row, column, text); }, c, s, state, time, date);
    };

    if (row == -1) {
        // An alarm that went without having a row leaves nothing to show. Mode 1 holds only alarms
        // that wait for acknowledgement, so classes that need none get no row there.
        if (code == 1 || (m_alarmMode == 1 && !c->ackRequired))
            return;
        if (code == 0) {
            newRow(Came, 0);
            trimHistory();
        }
        emit completeUpdateAllData(-1);
        return;
    }
    if (m_alarmMode == 4) {
        // row is the alarm's newest row, so a repeated state adds no history. The upper bound also
        // protects the byCode lookup, which has entries for 0 to 4 only.
        if (code == cellText(row, 9).toInt() || code > 4)
            return;
        static const Status byCode[] = {Came, CameWent, CameAck, CameAckWent, CameWentAck};
        newRow(byCode[code], code);
        trimHistory();
        emit completeUpdateAllData(row);
        return;
    }
    if (!c->ackRequired) {
        if (m_alarmMode == 1)
            return;
        // Without acknowledgement an alarm has just two stages: coming rewrites the row and going
        // removes it.
        if (code == 0)
            refresh(Came, 0);
        else if (code == 1)
            removeRow(row);
        emit completeUpdateAllData(row);
        return;
    }
    switch (code) {
    case 0:
        // The text is built again only when the alarm comes, so it takes up the tag values of that
        // moment. Later state changes leave it as it was.
        setCellText(row, 0, alarmText(0, rec.text));
        refresh(Came, 0);
        break;
    case 1:
        // Mode 2 drops an alarm as soon as it goes, even if it is not yet acknowledged. Mode 1
        // does the same on acknowledgement, even if the alarm still stands.
        if (m_alarmMode == 2)
            removeRow(row);
        else
            refresh(CameWent, 1);
        break;
    case 2:
        if (m_alarmMode == 1)
            removeRow(row);
        else
            refresh(CameAck, 2);
        break;
    case 3:
    case 4:
        // Gone and acknowledged, in whichever order, ends the alarm, so its row leaves every mode
        // that reaches this switch.
        removeRow(row);
        break;
    default:
        break;
    }
    emit completeUpdateAllData(row);
}

void AlarmModel::updateDiscrete(const BufferedAlarm *entry, const QString &time, const QString &date)
{
    const int row = findRowById(entry->key);
    if (entry->classNumber == -1)
        return;
    const AlarmClass *c = AlarmAdmin::getAlarmClass(entry->classNumber);
    Record rec;
    if (!c || !recordFor(entry, &rec) || !containsClass(rec.classNumber))
        return;
    const int code = entry->state;
    const bool ack = c->ackRequired;
    auto newRow = [&](Status s, int state) {
        insertRowCells(rowCells(alarmText(1, rec.text), entry, rec, c, s, state, time, date));
    };
    auto refresh = [&](Status s, int state) {
        refreshCells([&](int column, const QString &text) { setCellText(row, column, text); }, c, s, state, time, date);
    };

    if (row == -1) {
        bool inserted = false;
        // Unlike an analog alarm, a discrete one may first appear here already acknowledged (code
        // 2) and still gets a row, except in mode 1.
        if ((code == 0 || code == 2) && m_alarmMode != 1) {
            if (code == 2 && ack)
                newRow(CameAck, 2);
            else
                newRow(Came, 0);
            inserted = true;
        } else if (code == 0 && m_alarmMode == 1 && ack) {
            newRow(Came, 0);
            inserted = true;
        }
        if (inserted) {
            trimHistory();
            writeAckBit(rec.ackTag, rec.ackBit, code == 2);
        }
        emit completeUpdateAllData(-1);
        soundStep(entry->key, code);
        return;
    }
    if (m_alarmMode == 4) {
        Status s;
        int state;
        switch (code) {
        case 0:
            s = Came, state = 0;
            break;
        case 1:
            s = CameWent, state = 1;
            break;
        case 2:
            // Classes without acknowledgement fold the acknowledged codes into plain ones: code 2
            // is shown as came and codes 3 and 5 as went.
            s = ack ? CameAck : Came, state = ack ? 2 : 0;
            break;
        case 3:
            s = ack ? CameAckWent : CameWent, state = ack ? 3 : 1;
            break;
        case 4:
            if (!ack || cellText(row, 9).toInt() == 4)
                return;
            s = CameWentAck, state = 4;
            break;
        case 5:
            s = ack ? CameAck : CameWent, state = ack ? 2 : 1;
            break;
        default:
            return;
        }
        newRow(s, state);
        trimHistory();
        // The bit follows the state just shown: came clears it, and an acknowledgement sets it.
        // States 1 and 3 leave the tag untouched.
        if (state == 0)
            writeAckBit(rec.ackTag, rec.ackBit, false);
        else if (state == 2 || state == 4)
            writeAckBit(rec.ackTag, rec.ackBit, true);
        // Code 5 yields two history rows for such a class: the one inserted above with state 2,
        // then a copy with state 3. Row 0 is the row just inserted, so the copy must be taken
        // before anything else is added on top.
        if (code == 5 && ack) {
            QStringList cells;
            for (int col = 0; col < columnCount(); ++col)
                cells << cellText(0, col);
            cells[5] = statusText(c, CameAckWent);
            if (cells.size() > 9)
                cells[9] = QStringLiteral("3");
            if (cells.size() > 7)
                cells[7] = rec.connectionName;
            insertRowCells(cells);
            trimHistory();
        }
        emit completeUpdateAllData(row);
        soundStep(entry->key, code);
        return;
    }
    if (!ack) {
        if (m_alarmMode == 1)
            return;
        if (code == 0 || code == 2)
            refresh(Came, 0);
        else if (code == 1 || code == 3 || code == 4 || code == 5)
            removeRow(row);
        emit completeUpdateAllData(row);
        soundStep(entry->key, code);
        return;
    }
    switch (code) {
    case 0:
        setCellText(row, 0, alarmText(1, rec.text));
        refresh(Came, 0);
        break;
    case 1:
        if (m_alarmMode == 2)
            removeRow(row);
        else
            refresh(CameWent, 1);
        break;
    case 2:
        if (m_alarmMode == 1)
            removeRow(row);
        else
            refresh(CameAck, 2);
        break;
    case 3:
    case 4:
    case 5:
        removeRow(row);
        break;
    default:
        break;
    }
    if (code == 0)
        writeAckBit(rec.ackTag, rec.ackBit, false);
    else if (code == 2 || code == 4)
        writeAckBit(rec.ackTag, rec.ackBit, true);
    emit completeUpdateAllData(row);
    soundStep(entry->key, code);
}

void AlarmModel::writeAckBit(int tagId, int bit, bool set)
{
    if (tagId <= 0 || bit < 0)
        return;
    // Reads the whole word and writes it back, so the tag's other bits are kept. With a value of
    // 5, setting bit 1 gives 7 and clearing bit 0 gives 4. The unsigned type keeps the shift for
    // bit 31 well defined.
    const quint32 v = quint32(getTagValue(tagId).toInt());
    const quint32 mask = quint32(1) << (bit % 32);
    const quint32 result = set ? (v | mask) : (v & ~mask);
    setTagValue(tagId, int(result), false);
}

void AlarmModel::soundStep(int key, int code)
{
    if (code == 0) {
        // A key is listed once, so a repeated came code does not start the sound again.
        if (!soundingAlarmIds.contains(key)) {
            soundingAlarmIds.append(key);
            emit discreteAlarmAudioPlay(true);
        }
        return;
    }
    soundingAlarmIds.removeAll(key);
    // The sound stops only when the last listed alarm has left code 0. If keys 3 and 5 are listed
    // and 3 is acknowledged, it goes on for 5.
    if (soundingAlarmIds.isEmpty())
        emit discreteAlarmAudioPlay(false);
}

QString AlarmModel::alarmText(int kind, const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("(<\\d+>)"));
    static const QRegularExpression placeholder(QStringLiteral("(<.+>)"));
    // Values of the distinct references, in order of first appearance.
    QStringList order;
    QHash<QString, QString> values;
    QString result;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QString ref = it.next().captured(1);
        // A reference that occurs twice is looked up once, and both places take the same value in
        // the final pass.
        if (values.contains(ref))
            continue;
        // Strips the angle brackets, so "<12>" becomes "12". Digits too large for an int leave
        // fits false and are shown as they are.
        const QString digits = ref.mid(1, ref.size() - 2);
        bool fits = false;
        const int n = digits.toInt(&fits);
        // A tag that does not exist has no value to show either.
        const QString value = !fits ? digits : findTag(n) ? getTagValue(n).toString() : invalidValueText();
        values.insert(ref, value);
        QString dbText;
        if (kind == 0 || kind == 1) {
            QSqlQuery q(QSqlDatabase::database());
            // The id goes in as an int, never as text from the alarm.
            const QString sql = kind == 0 ? QStringLiteral("select Text from AnalogAlarms where TriggerTag = %1")
                                          : QStringLiteral("select Text from DiscreteAlarms where TriggerTag = %1");
            if (q.exec(sql.arg(fits ? n : 0)))
                while (q.next())
                    dbText = q.value(0).toString();
        }
        QString t = dbText.isEmpty() ? QString() : translated(dbText);
        // Only the first distinct reference puts its value into the database text.
        if (order.isEmpty()) {
            const QRegularExpressionMatch m = placeholder.match(t);
            if (m.hasMatch())
                t.replace(m.captured(1), value);
        }
        order << ref;
        // Each reference overwrites the result, so the last distinct one decides. If it has no
        // database text, the result is empty and the alarm's own text is expanded below.
        result = t;
    }
    if (!result.isEmpty())
        return result;
    // One pass over the original text, so inserted values are never expanded.
    QString expanded;
    int last = 0;
    it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text between two references, then the value. "Tank <12> full" with
        // value 7 is put together from "Tank ", "7" and " full", the last piece being added after
        // the loop.
        expanded += text.midRef(last, m.capturedStart(1) - last);
        expanded += values.value(m.captured(1));
        last = m.capturedEnd(1);
    }
    expanded += text.midRef(last);
    // Translation comes after the values are filled in, so the lookup uses the expanded text. A
    // text without references arrives here unchanged.
    return translated(expanded);
}
