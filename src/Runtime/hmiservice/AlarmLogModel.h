#pragma once

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QStringList>
#include <QVariantList>
#include <QVector>

// One alarm log of the history database, a page of 256 records at a time,
// newest first, in the column order of the current-alarm rows. Read only.
class AlarmLogModel : public QSqlQueryModel
{
    Q_OBJECT
    Q_PROPERTY(int alarmMode READ alarmMode WRITE setAlarmMode)
    Q_PROPERTY(QStringList alarmClasses READ alarmClasses WRITE setAlarmClasses)
    Q_PROPERTY(bool isNewestAlarmFirst READ isNewestAlarmFirst WRITE setNewestAlarmFirst)
    Q_PROPERTY(int alarmLogId READ alarmLogId WRITE setAlarmLogId)

public:
    static constexpr int PageSize = 256;

    explicit AlarmLogModel(QObject *parent = nullptr);
    ~AlarmLogModel() override;

    int alarmMode() const { return m_alarmMode; }
    void setAlarmMode(int mode) { m_alarmMode = mode; }
    QStringList alarmClasses() const { return m_alarmClasses; }
    void setAlarmClasses(const QStringList &classes);
    bool isNewestAlarmFirst() const { return m_newestFirst; }
    void setNewestAlarmFirst(bool on) { m_newestFirst = on; }
    int alarmLogId() const { return m_alarmLogId; }
    void setAlarmLogId(int id) { m_alarmLogId = id; }
    QString classFilter() const { return m_classFilter; }
    int page() const { return m_page; }
    // Whether the last page could not be read: a statement on the log was
    // stopped at its bound (the file is damaged), and no row is shown.
    bool unreadable() const { return m_unreadable; }

    bool openLogDatabase();
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QString infoText(int row) const;

signals:
    void enabledPreviousButton(bool on);
    void enabledNextButton(bool on);
    void enableUpdate();
    void completeUpdateAllData(int row);
    void unreadableChanged(bool unreadable);

public slots:
    void slot_updateModel();
    void slot_viewPrevios();
    void slot_viewNext();

private:
    int loadPage();
    void setUnreadable(bool on);
    QString stored(int row, int column) const;

    // The column after the shown ones: the row number, for the paging key.
    static constexpr int RowColumn = 9;

    int m_alarmMode = 0;
    QStringList m_alarmClasses;
    bool m_newestFirst = true;
    int m_alarmLogId = -1;
    QString m_classFilter;
    int m_page = 0;
    // Per page, the (Date, Time, RowCount) of the row its page starts
    // after; empty for the first page, or where no such row was seen.
    QVector<QVariantList> m_pageEdges;
    bool m_held = false;
    bool m_unreadable = false;
    // The connection the shown page was read through; its driver must
    // outlive the page even when the name is removed meanwhile.
    QSqlDatabase m_db;
};
