#include "AlarmLogModel.h"

#include "AlarmAdmin.h"
#include "AlarmClass.h"
#include "AlarmEvaluation.h"
#include "AnalogAlarm.h"
#include "DiscreteAlarm.h"
#include "LogFilePlace.h"
#include "ReadLogConnection.h"
#include "StatementDeadline.h"
#include "TagApi.h"

#include <QColor>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {
const char *const Headers[] = {QT_TRANSLATE_NOOP("AlarmLogModel", "Text"),   QT_TRANSLATE_NOOP("AlarmLogModel", "Name"),
                               QT_TRANSLATE_NOOP("AlarmLogModel", "Number"), QT_TRANSLATE_NOOP("AlarmLogModel", "Time"),
                               QT_TRANSLATE_NOOP("AlarmLogModel", "Date"),   QT_TRANSLATE_NOOP("AlarmLogModel", "Status"),
                               QT_TRANSLATE_NOOP("AlarmLogModel", "GR"),     QT_TRANSLATE_NOOP("AlarmLogModel", "PLC"),
                               QT_TRANSLATE_NOOP("AlarmLogModel", "MSG_PROC")};

QColor namedColour(const QString &name)
{
    QColor c;
    c.setNamedColor(name);
    return c;
}
} // namespace

AlarmLogModel::AlarmLogModel(QObject *parent) : QSqlQueryModel(parent) {}

AlarmLogModel::~AlarmLogModel()
{
    // The page must let go of the connection before the last hold closes it.
    clear();
    m_db = QSqlDatabase();
    if (m_held)
        ReadLogConnection::release();
}

void AlarmLogModel::setAlarmClasses(const QStringList &classes)
{
    if (classes == m_alarmClasses && !m_classFilter.isEmpty())
        return;
    m_alarmClasses = classes;
    // Only decimal numbers reach the statement.
    QStringList numbers;
    for (const QString &c : classes) {
        bool ok = false;
        const int n = c.toInt(&ok, 10);
        if (ok)
            numbers << QString::number(n);
    }
    m_classFilter = QStringLiteral("Name in (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool AlarmLogModel::openLogDatabase()
{
    m_alarmMode = 5;
    const QString path = LogFilePlace::path(projectDirectory());
    if (!QFileInfo(path).isFile())
        return false;
    if (!m_held) {
        m_held = true;
        return ReadLogConnection::acquire(path);
    }
    return ReadLogConnection::database().isOpen();
}

QVariant AlarmLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0
        && section < 9)
        return tr(Headers[section]);
    return QSqlQueryModel::headerData(section, orientation, role);
}

int AlarmLogModel::loadPage()
{
    QSqlDatabase db = ReadLogConnection::database();
    // Only a page of an open log is read: a query made on no connection
    // has no driver, and clearing it (as the model does when it goes)
    // would crash.
    if (!m_held || !db.isOpen())
        return 0;
    // The scene brought the file: what it holds for a table may be a view
    // that never ends. Its statements are stopped at their bound, and a
    // page read no further once one was.
    int lineCount = 0;
    bool stopped = false;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("select * from logfileinfo2 where Id=%1").arg(m_alarmLogId)))
            while (q.next())
                lineCount = q.value(2).toInt();
        stopped = StatementDeadline::stopped(q.lastError());
    }
    if (stopped) {
        clear();
        m_db = QSqlDatabase();
        m_pageEdges.resize(m_page + 1);
        m_pageEdges.append(m_page > 0 ? m_pageEdges.at(m_page) : QVariantList());
        setUnreadable(true);
        return 0;
    }
    // Pages are read by key: each page holds the rows that come after the
    // edge of the page before it, in one order for every page, so the pages
    // of a wrapped ring neither overlap nor skip, and a page costs the same
    // at any depth (the writer lays an index on Date and Time beside the
    // table). The row number after the shown columns is the key's last part.
    // Table name and filter are built from numbers only; the edge is bound.
    const bool keyed = m_page > 0 && m_page < m_pageEdges.size() && !m_pageEdges.at(m_page).isEmpty();
    const QString sql = QStringLiteral("select Text, Name, Number, Time, Date, Status, GR,ConnectName,MSG_PROC,RowCount "
                                       "from %1 where %2 and RowCount<%3 and Number!='#'%4 "
                                       "order by Date Desc, Time Desc, RowCount Desc limit %5%6")
                            .arg(QStringLiteral("alarmlog_") + QString::number(m_alarmLogId), m_classFilter)
                            .arg(lineCount + 1)
                            .arg(keyed ? QStringLiteral(" and (Date, Time, RowCount) < (?, ?, ?)") : QString())
                            .arg(PageSize)
                            .arg(keyed || m_page == 0 ? QString()
                                                      : QStringLiteral(" offset %1").arg(qint64(m_page) * PageSize));
    QSqlQuery q(db);
    q.prepare(sql);
    if (keyed)
        for (const QVariant &v : m_pageEdges.at(m_page))
            q.addBindValue(v);
    q.exec();
    setQuery(q);
    m_db = db;
    while (canFetchMore())
        fetchMore();
    stopped = StatementDeadline::stopped(lastError()) || StatementDeadline::stopped(query().lastError());
    if (stopped) {
        clear();
        m_db = QSqlDatabase();
        lineCount = 0;
    }
    setUnreadable(stopped);
    // The edge the next page starts after: this page's last row, or, when
    // this page is empty, the edge this page started after.
    m_pageEdges.resize(m_page + 1);
    const int rows = rowCount();
    QVariantList edge;
    if (rows > 0) {
        for (int column : {4, 3, RowColumn})
            edge << QSqlQueryModel::data(createIndex(rows - 1, column), Qt::EditRole);
    } else if (m_page > 0) {
        edge = m_pageEdges.at(m_page);
    }
    m_pageEdges.append(edge);
    return lineCount;
}

void AlarmLogModel::setUnreadable(bool on)
{
    if (on == m_unreadable)
        return;
    m_unreadable = on;
    emit unreadableChanged(on);
}

int AlarmLogModel::columnCount(const QModelIndex &parent) const
{
    // The row number is read for the paging key only.
    return qMin(QSqlQueryModel::columnCount(parent), int(RowColumn));
}

void AlarmLogModel::slot_updateModel()
{
    m_page = 0;
    if (loadPage() != 0)
        emit enableUpdate();
    emit enabledPreviousButton(false);
    emit completeUpdateAllData(-2);
    emit enabledNextButton(rowCount() == PageSize);
}

void AlarmLogModel::slot_viewPrevios()
{
    if (m_page <= 0)
        return;
    --m_page;
    loadPage();
    if (m_page == 0)
        emit enabledPreviousButton(false);
    emit enabledNextButton(true);
}

void AlarmLogModel::slot_viewNext()
{
    ++m_page;
    loadPage();
    emit enabledPreviousButton(true);
    emit enabledNextButton(rowCount() >= PageSize);
}

QString AlarmLogModel::stored(int row, int column) const
{
    return QSqlQueryModel::data(index(row, column), Qt::DisplayRole).toString();
}

QVariant AlarmLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QSqlQueryModel::data(index, role);
    const int row = index.row();
    if (role == Qt::BackgroundRole) {
        const AlarmClass *c = AlarmAdmin::getAlarmClass(int(stored(row, 1).toUInt()));
        if (c) {
            switch (stored(row, 5).toInt()) {
            case 1:
                return namedColour(c->colourCame);
            case 0:
                return namedColour(c->colourWent);
            case 3:
                return namedColour(c->colourAcknowledged);
            case 2:
            case 6:
                return namedColour(c->colourWentAcknowledged);
            default:
                break;
            }
        }
        return QSqlQueryModel::data(index, role);
    }
    if (role != Qt::DisplayRole)
        return QSqlQueryModel::data(index, role);
    auto record = [&](QString *text, QString *connection) {
        const int number = stored(row, 2).toInt();
        if (number < 0)
            return;
        const int proc = stored(row, 8).toInt();
        if (proc == 7) {
            if (const AnalogAlarm *a = getAnalogAlarm(number))
                *text = a->text, *connection = a->connectionName;
        } else if (proc == 2) {
            if (const DiscreteAlarm *d = getDiscreteAlarm(number))
                *text = d->text, *connection = d->connectionName;
        }
    };
    switch (index.column()) {
    case 0:
    case 7: {
        const QVariant value = QSqlQueryModel::data(index, role);
        if (!value.toString().isEmpty())
            return value;
        const int proc = stored(row, 8).toInt();
        if (proc != 7 && proc != 2)
            return value;
        QString text, connection;
        record(&text, &connection);
        return index.column() == 0 ? text : connection;
    }
    case 1: {
        bool ok = false;
        const uint n = stored(row, 1).toUInt(&ok);
        const AlarmClass *c = ok ? AlarmAdmin::getAlarmClass(int(n)) : nullptr;
        return c ? QVariant(c->displayName) : QSqlQueryModel::data(index, role);
    }
    case 5: {
        const AlarmClass *c = AlarmAdmin::getAlarmClass(int(stored(row, 1).toUInt()));
        if (!c)
            return QString();
        const QString &C = c->statusCame, &G = c->statusWent, &Q = c->statusAcknowledged;
        switch (stored(row, 5).toInt()) {
        case 1:
            return C;
        case 0:
            return C + G;
        case 3:
            return C + Q;
        case 2:
            return C + Q + G;
        case 6:
            return C + G + Q;
        default:
            return QString();
        }
    }
    default:
        return QSqlQueryModel::data(index, role);
    }
}

QString AlarmLogModel::infoText(int row) const
{
    const QString none = tr("No info text available.");
    const int proc = stored(row, 8).toInt();
    const int number = stored(row, 2).toInt();
    if (number == 0)
        return none;
    QString info;
    if (proc == 7) {
        if (const AnalogAlarm *a = getAnalogAlarm(number))
            info = a->infoText;
    } else if (proc == 2) {
        if (const DiscreteAlarm *d = getDiscreteAlarm(number))
            info = d->infoText;
    }
    return info.isEmpty() ? none : info;
}
