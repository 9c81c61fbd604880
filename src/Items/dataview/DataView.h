#pragma once

#include "LogFileRecord.h"
#include "LogPageCount.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QSqlDatabase;
class QSqlQuery;
class QTimer;
class PushButton;
class RecordComboBox;
class RecordDateTimeEdit;
class RecordTableView;

// Screen item that browses the project's data logs: a record list, one
// page of a record's logged values, a start and optional end time, paging,
// a newest-first mode that follows the log once a second, output to a
// micro printer through a string tag, and page images in the project
// folder. Reads "Logs/historicaldata.db" through the shared reader
// connection and never writes it.
class DataView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int datalogId READ getDatalogId WRITE setDatalogId)
    Q_PROPERTY(int rowsPerPage READ getRowsPerPage WRITE setRowsPerPage)
    Q_PROPERTY(bool display READ getDisplay WRITE setDisplay)
    Q_PROPERTY(bool enableBRIGHTEKMicroPrt READ getEnableBRIGHTEKMicroPrt WRITE setEnableBRIGHTEKMicroPrt)
    Q_PROPERTY(int printTagId READ getPrintTagId WRITE setPrintTagId)

public:
    explicit DataView(QWidget *parent = nullptr);
    ~DataView() override;

    int getDatalogId() const { return datalogId; }
    void setDatalogId(int id) { datalogId = id; }
    int getRowsPerPage() const { return rowsPerPage; }
    void setRowsPerPage(int rows) { rowsPerPage = rows; }
    bool getDisplay() const { return display; }
    void setDisplay(bool on);
    bool getEnableBRIGHTEKMicroPrt() const { return enableBRIGHTEKMicroPrt; }
    void setEnableBRIGHTEKMicroPrt(bool on);
    int getPrintTagId() const { return printTagId; }
    void setPrintTagId(int id) { printTagId = id; }

    void openLogDatabase();
    // Loads one page of the record at `comboIndex`; true when it showed rows.
    bool loadPage(const QString &start, const QString &end, int comboIndex);
    // Sets the path of the page image `page` for the time of the call.
    void printFilePath(int page);
    QString lastImagePath() const { return imageFilePath; }
    // The row a page-image export starts at, from the ascending row numbers
    // stamped with its start time: the one after the widest gap, where the
    // ring wrapped inside the run; 1 when there are none.
    static int imageStartRow(const QList<int> &rowNumbers);
    int page() const { return currentPage; }

    // How long after it is shown the view first reads the logs.
    static constexpr int DisplayDelayMs = 50;
    // How often the newest-first mode reads the log again; tests shorten it.
    static constexpr int RefreshMs = 1000;
    void setRefreshMs(int ms) { refreshMs = ms > 0 ? ms : RefreshMs; }

    // Where warning boxes go; tests and tools replace the message box.
    using NoticeHandler = std::function<void(const QString &title, const QString &text)>;
    static void setNoticeHandler(const NoticeHandler &handler);

public slots:
    void slot_updateTime(QString text);
    // Reached by name from the runtime window's system functions.
    void printLog();
    void startPrintDataLog(QStringList args);
    void stopPrintDataLog();

protected:
    void changeEvent(QEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private slots:
    void slot_selectionChanged(int index);
    void slot_displayModeCmbBx(int index);
    void slot_startDateTimeChanged();
    void slot_navigatePrevious();
    void slot_navigateNext();
    void slot_updateInfo();
    void slot_bttn_useEndTime();
    void slot_bttn_print();
    void slot_timer_print();
    void updateLogsInfo();
    void slot_setComboText(QString text);
    void slot_timer_refreshData();

private:
    QSqlDatabase database() const;
    bool probeDatabase();
    bool ensureDatabase();
    void showInfo(const QString &text);
    void dropTableModel();
    void notice(const QString &text);
    // What the reader connection last saw of the file; empty when unknown.
    QString logVersion() const;
    bool recordOfName(const QString &name, int *id, int *lineCount, int *maxCount);

    int datalogId = -1;
    int rowsPerPage = 100;
    RecordComboBox *recordComboBox = nullptr;
    RecordComboBox *sortComboBox = nullptr;
    RecordDateTimeEdit *startTimeEdit = nullptr;
    RecordDateTimeEdit *endTimeEdit = nullptr;
    PushButton *goButton = nullptr;
    PushButton *previousButton = nullptr;
    PushButton *nextButton = nullptr;
    PushButton *endTimeButton = nullptr;
    PushButton *printButton = nullptr;
    QLineEdit *infoLine = nullptr;
    QLabel *dataLogLabel = nullptr;
    QLabel *sortLabel = nullptr;
    QLabel *startTimeLabel = nullptr;
    QLabel *pageLabel = nullptr;
    RecordTableView *recordTableView = nullptr;
    QMap<int, LogFileRecord> logFileRecords;
    QMap<int, int> comboLogIds;
    QString currentRecordName;
    QString lastStartTime;
    QString lastEndTime;
    int currentPage = 0;
    QString databasePath;
    QString imageFilePath;
    bool recordsRefreshed = false;
    bool enableBRIGHTEKMicroPrt = false;
    int printTagId = -1;
    QStringList printLines;
    QStringList recordNames;
    QTimer *printTimer = nullptr;
    int printChunk = 0;
    bool display = false;
    QTimer *refreshTimer = nullptr;
    int refreshMs = RefreshMs;

    // Whether this view holds the shared reader connection.
    bool held = false;
    // The reason the last probe of the file failed; empty when it worked.
    QString probeError;
    // Whether the query was stopped at its bound; the reason is then kept
    // and shown.
    bool stoppedBy(const QSqlQuery &q);
    // The rows the filter lets through, kept as the log grows.
    LogPageCount pageCount;
    // A load lets events run; a load asked for meanwhile is not nested.
    bool loading = false;
};
