#include "DataView.h"

#include "LogFilePlace.h"
#include "MonoPngWriter.h"
#include "PushButton.h"
#include "ReadLogConnection.h"
#include "RecordComboBox.h"
#include "RecordDateTimeEdit.h"
#include "RecordTableView.h"
#include "StatementDeadline.h"
#include "TagApi.h"
#include "WindowsStyle.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#define DATAVIEW_DIAG() \
    qDebug().noquote() << QStringLiteral("%1\t%2 %3").arg(QStringLiteral("3.9.1"), QStringLiteral(__FILE__)).arg(__LINE__)

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int PageWidth = 1168;
constexpr int PageHeight = 1702;
constexpr int PrintedPages = 5;
constexpr int LinesPerChunk = 6;

DataView::NoticeHandler &noticeHandler()
{
    static DataView::NoticeHandler h;
    return h;
}

QString tableOf(int id)
{
    return QStringLiteral("datalog_") + QString::number(id);
}

QString translated(const QString &text)
{
    return QCoreApplication::translate("DataView", text.toUtf8().constData());
}

// An ISO 8601 date and time with a space or a "T" between the two.
QDateTime parseIso(const QString &text)
{
    QString s = text.trimmed();
    QDateTime t = QDateTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) {
        const int space = s.indexOf(QLatin1Char(' '));
        if (space > 0) {
            s[space] = QLatin1Char('T');
            t = QDateTime::fromString(s, Qt::ISODate);
        }
    }
    return t;
}

enum class Picture { Previous, Go, Next, Print };

QIcon picture(Picture which)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    switch (which) {
    case Picture::Previous:
        p.drawPolygon(QPolygonF() << QPointF(17, 4) << QPointF(17, 20) << QPointF(5, 12));
        break;
    case Picture::Next:
        p.drawPolygon(QPolygonF() << QPointF(7, 4) << QPointF(7, 20) << QPointF(19, 12));
        break;
    case Picture::Go:
        p.setBrush(QColor(40, 140, 60));
        p.drawEllipse(QRectF(3, 3, 18, 18));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF() << QPointF(10, 7) << QPointF(10, 17) << QPointF(17, 12));
        break;
    case Picture::Print:
        p.setBrush(QColor(90, 90, 90));
        p.drawRect(QRectF(3, 9, 18, 9));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 3, 10, 7));
        p.drawRect(QRectF(7, 15, 10, 6));
        break;
    }
    return QIcon(pm);
}
} // namespace

DataView::DataView(QWidget *parent) : QWidget(parent)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);

    dataLogLabel = new QLabel(tr("Data Log:"), this);
    sortLabel = new QLabel(tr("Sort:"), this);
    startTimeLabel = new QLabel(tr("Start Time:"), this);
    pageLabel = new QLabel(this);
    recordComboBox = new RecordComboBox(this);
    sortComboBox = new RecordComboBox(this);
    startTimeEdit = new RecordDateTimeEdit(this);
    endTimeEdit = new RecordDateTimeEdit(this);
    endTimeButton = new PushButton(tr("End Time:"), this);
    goButton = new PushButton(tr("Go"), this);
    previousButton = new PushButton(tr("Previous"), this);
    nextButton = new PushButton(tr("Next"), this);
    printButton = new PushButton(tr("Print"), this);
    recordTableView = new RecordTableView(this);
    infoLine = new QLineEdit(this);
    printTimer = new QTimer(this);
    refreshTimer = new QTimer(this);
    // Names for the tools and tests that look for the controls.
    const QList<QPair<QObject *, const char *>> names = {
        {dataLogLabel, "dataLogLabel"},     {sortLabel, "sortLabel"},       {startTimeLabel, "startTimeLabel"},
        {pageLabel, "pageLabel"},           {recordComboBox, "recordComboBox"}, {sortComboBox, "sortComboBox"},
        {startTimeEdit, "startTimeEdit"},   {endTimeEdit, "endTimeEdit"},   {endTimeButton, "endTimeButton"},
        {goButton, "goButton"},             {previousButton, "previousButton"}, {nextButton, "nextButton"},
        {printButton, "printButton"},       {recordTableView, "recordTableView"}, {infoLine, "infoLine"},
        {printTimer, "printTimer"},         {refreshTimer, "refreshTimer"}};
    for (const auto &n : names)
        n.first->setObjectName(QString::fromLatin1(n.second));

    grid->addWidget(dataLogLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(recordComboBox, 0, 1, 1, 2);
    grid->addWidget(startTimeLabel, 0, 3, Qt::AlignCenter);
    grid->addWidget(startTimeEdit, 0, 4, 1, 2);
    grid->addWidget(sortLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(sortComboBox, 1, 1, 1, 2);
    grid->addWidget(endTimeButton, 1, 3, Qt::AlignCenter);
    grid->addWidget(endTimeEdit, 1, 4, 1, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 2);
    for (QComboBox *c : {static_cast<QComboBox *>(recordComboBox), static_cast<QComboBox *>(sortComboBox)}) {
        c->setMinimumSize(75, 23);
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    for (QLineEdit *e : {static_cast<QLineEdit *>(startTimeEdit), static_cast<QLineEdit *>(endTimeEdit)}) {
        e->setMinimumSize(110, 23);
        e->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    startTimeEdit->setText(QDateTime::currentDateTime().toString(TimeFormat));
    endTimeEdit->clear();
    endTimeEdit->setEnabled(false);

    sortComboBox->addItem(QStringLiteral(" "));
    sortComboBox->addItem(tr("Newest log first"));
    sortComboBox->setCurrentIndex(1);

    for (PushButton *b : {goButton, nextButton, endTimeButton, printButton}) {
        b->setMinimumSize(42, 27);
        b->setMaximumSize(83, 27);
    }
    previousButton->setIcon(picture(Picture::Previous));
    goButton->setIcon(picture(Picture::Go));
    nextButton->setIcon(picture(Picture::Next));
    printButton->setIcon(picture(Picture::Print));
    for (PushButton *b : {previousButton, goButton, nextButton, printButton})
        b->setIconSize(QSize(24, 24));
    endTimeButton->setCheckable(true);
    endTimeButton->setChecked(false);

    box->addLayout(grid);
    auto *paging = new QHBoxLayout;
    paging->addWidget(pageLabel);
    paging->addStretch();
    paging->addWidget(goButton);
    paging->addWidget(previousButton);
    paging->addWidget(nextButton);
    box->addLayout(paging);
    recordTableView->setMinimumSize(103, 50);
    box->addWidget(recordTableView);
    auto *status = new QHBoxLayout;
    infoLine->setReadOnly(true);
    infoLine->setEnabled(false);
    status->addWidget(infoLine);
    status->addWidget(printButton);
    printButton->hide();
    box->addLayout(status);

    connect(recordComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_selectionChanged(int)));
    connect(sortComboBox, SIGNAL(currentIndexChanged(int)), this, SLOT(slot_displayModeCmbBx(int)));
    connect(recordComboBox, SIGNAL(sgnl_showPopup()), this, SLOT(slot_updateInfo()));
    connect(goButton, SIGNAL(clicked()), this, SLOT(slot_startDateTimeChanged()));
    connect(previousButton, SIGNAL(clicked()), this, SLOT(slot_navigatePrevious()));
    connect(nextButton, SIGNAL(clicked()), this, SLOT(slot_navigateNext()));
    connect(recordTableView, SIGNAL(updateTime(QString)), this, SLOT(slot_updateTime(QString)));
    connect(endTimeButton, SIGNAL(clicked()), this, SLOT(slot_bttn_useEndTime()));
    connect(printButton, SIGNAL(clicked()), this, SLOT(slot_bttn_print()));
    connect(printTimer, SIGNAL(timeout()), this, SLOT(slot_timer_print()));
    connect(refreshTimer, SIGNAL(timeout()), this, SLOT(slot_timer_refreshData()));

    recordTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    recordTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    currentPage = 0;
    openLogDatabase();

    sortComboBox->setCurrentIndex(1);
    recordComboBox->setFocus();
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

DataView::~DataView()
{
    printTimer->stop();
    refreshTimer->stop();
    dropTableModel();
    // Other readers keep the connection: only this view's hold goes.
    if (held)
        ReadLogConnection::release();
}

void DataView::setNoticeHandler(const NoticeHandler &handler)
{
    noticeHandler() = handler;
}

void DataView::notice(const QString &text)
{
    const QString title = tr("Notice");
    if (noticeHandler()) {
        noticeHandler()(title, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.exec();
}

void DataView::setDisplay(bool on)
{
    display = on;
    if (on)
        QTimer::singleShot(DisplayDelayMs, this, SLOT(updateLogsInfo()));
}

void DataView::setEnableBRIGHTEKMicroPrt(bool on)
{
    enableBRIGHTEKMicroPrt = on;
    printButton->hide();
}

bool DataView::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

// ---- The database

QSqlDatabase DataView::database() const
{
    return held ? ReadLogConnection::database() : QSqlDatabase();
}

void DataView::openLogDatabase()
{
    databasePath = LogFilePlace::path(projectDirectory());
    if (!QFileInfo(databasePath).isFile())
        return;
    if (!held) {
        held = true;
        ReadLogConnection::acquire(databasePath);
    }
    probeDatabase();
}

bool DataView::probeDatabase()
{
    QSqlDatabase db = ReadLogConnection::database();
    if (!db.isOpen()) {
        probeError = db.lastError().text();
        if (probeError.trimmed().isEmpty())
            probeError = tr("the file cannot be opened");
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select 1 from sqlite_master where 1=2"))) {
        // A hot journal is what SQLite rolls an interrupted write back
        // from: it stays where it is. The next load opens the file afresh.
        probeError = q.lastError().text();
        q.finish();
        db.close();
        pageCount.reset();
        return false;
    }
    probeError.clear();
    return true;
}

// The file may have appeared since, or a busy file become readable.
bool DataView::ensureDatabase()
{
    if (!held)
        openLogDatabase();
    else if (!probeError.isEmpty())
        probeDatabase();
    return held && probeError.isEmpty();
}

QString DataView::logVersion() const
{
    // Another connection's commit moves data_version, this connection's own
    // writes move total_changes(); a reopened connection is another handle.
    const QSqlDatabase db = database();
    const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || !handle.constData())
        return QString();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select data_version, total_changes() from pragma_data_version")) || !q.next())
        return QString();
    const auto connection = quintptr(*static_cast<void *const *>(handle.constData()));
    return QStringLiteral("%1 %2 %3").arg(connection).arg(q.value(0).toLongLong()).arg(q.value(1).toLongLong());
}

void DataView::showInfo(const QString &text)
{
    infoLine->setText(text);
    infoLine->repaint();
}

void DataView::dropTableModel()
{
    QAbstractItemModel *old = recordTableView->model();
    QItemSelectionModel *selection = recordTableView->selectionModel();
    recordTableView->setModel(nullptr);
    delete selection;
    delete old;
}

// The scene brought the file, and a table of it may be a view that never
// ends: such a statement is stopped at its bound, and the load says the log
// cannot be read now, as for a file that cannot be opened.
bool DataView::stoppedBy(const QSqlQuery &q)
{
    if (!StatementDeadline::stopped(q.lastError()))
        return false;
    probeError = tr("reading it took too long and was stopped");
    showInfo(tr("The log file cannot be read now (%1); it is tried again at the next load.").arg(probeError));
    return true;
}

void DataView::updateLogsInfo()
{
    if (!ensureDatabase())
        return;
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("select * from logfileinfo1;"))) {
        stoppedBy(q);
        return;
    }
    QStringList texts{QStringLiteral(" ")};
    int i = 1;
    while (q.next()) {
        const int id = q.value(0).toInt();
        LogFileRecord r;
        r.RecordName = q.value(1).toString();
        r.LineCount = q.value(2).toInt();
        r.MaxCount = q.value(3).toInt();
        r.CurrPos = q.value(4).toInt();
        texts << translated(r.RecordName);
        logFileRecords.insert(id, r);
        comboLogIds.insert(i, id);
        ++i;
    }
    if (stoppedBy(q)) {
        logFileRecords.clear();
        comboLogIds.clear();
        return;
    }
    q.finish();
    if (recordComboBox->count() != 0)
        return;
    recordComboBox->addItems(texts);
    const QString name = logFileRecords.value(datalogId).RecordName;
    if (name.isEmpty())
        return;
    for (int k = 0; k < recordComboBox->count(); ++k) {
        if (recordComboBox->itemText(k) == name) {
            recordComboBox->setCurrentIndex(k);
            break;
        }
    }
}

void DataView::slot_updateInfo()
{
    if (recordsRefreshed)
        return;
    recordComboBox->clear();
    updateLogsInfo();
    recordsRefreshed = true;
}

void DataView::slot_selectionChanged(int index)
{
    currentPage = 0;
    if (index != 0)
        loadPage(QString(), QString(), index);
    if (!held)
        return;
    const int id = comboLogIds.value(index, 0);
    // The start offered is the time of the oldest row the log holds, so the
    // range lets every row through. Row 1 is not it once a ring has gone
    // round: it then holds one of the newest rows. Read on the time index
    // ("+" keeps the row number's range from being taken instead).
    QSqlQuery q(database());
    q.prepare(QStringLiteral("select DateTime from %1 where +RowCount < ? and TagName != '######' "
                             "order by DateTime limit 1")
                  .arg(tableOf(id)));
    q.addBindValue(logFileRecords.value(id).LineCount + 1);
    if (q.exec() && q.next()) {
        const QString text = q.value(0).toString();
        if (QDateTime::fromString(text, TimeFormat).isValid()) {
            startTimeEdit->setText(text);
            lastStartTime = text;
        }
    }
}

bool DataView::loadPage(const QString &start, const QString &end, int comboIndex)
{
    if (comboIndex < 0 || !display || loading)
        return false;
    loading = true;
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{loading};

    if (!ensureDatabase()) {
        if (!probeError.isEmpty())
            showInfo(tr("The log file cannot be read now (%1); it is tried again at the next load.").arg(probeError));
        else
            showInfo(tr("No more data to be viewed."));
        if (currentPage == 0)
            dropTableModel();
        return false;
    }
    updateLogsInfo();
    // What could not be read was said where it was stopped.
    const auto unreadable = [&] {
        if (currentPage == 0)
            dropTableModel();
        return false;
    };
    if (!probeError.isEmpty())
        return unreadable();
    // Painted at once. No other event runs amid the load: a click or a
    // script's timer taken here (an export, with its box) would run while
    // the line still says the view is reading.
    showInfo(tr("Reading Database,Please wait..."));

    currentRecordName = recordComboBox->currentText();
    const int id = comboLogIds.value(comboIndex, 0);
    const LogFileRecord rec = logFileRecords.value(id);
    const int R = rowsPerPage;
    const int P = currentPage;

    // The table name comes from the integer id; times are bound.
    QString where = QStringLiteral(" where RowCount < ? and TagName != '######'");
    if (!start.isEmpty())
        where += QStringLiteral(" and DateTime >= ?");
    if (!end.isEmpty())
        where += QStringLiteral(" and DateTime <= ?");
    const auto bindConditions = [&](QSqlQuery &q) {
        q.addBindValue(rec.LineCount + 1);
        if (!start.isEmpty())
            q.addBindValue(start);
        if (!end.isEmpty())
            q.addBindValue(end);
    };
    const QString order = sortComboBox->currentIndex() == 1 ? QStringLiteral(" order by DateTime DESC, ValId ASC")
                                                            : QString();

    auto *model = new QStandardItemModel(this);
    int matching = 0;
    {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        // Every page skips the rows of the pages before it, with or without a start.
        q.prepare(QStringLiteral("select RowCount, TagName, Value, DateTime, Validity, ValId from ") + tableOf(id)
                  + where + order + QStringLiteral(" limit ? offset ?"));
        bindConditions(q);
        q.addBindValue(qMax(0, R));
        q.addBindValue(qint64(qMax(0, R)) * P);
        if (q.exec()) {
            model->setColumnCount(6);
            int row = 0;
            while (q.next()) {
                model->insertRow(row);
                for (int c = 0; c < 6; ++c) {
                    const QString value = q.value(c).toString();
                    model->setData(model->index(row, c), c == 1 ? translated(value) : value, Qt::EditRole);
                }
                ++row;
            }
        }
        if (stoppedBy(q)) {
            delete model;
            return unreadable();
        }
        q.finish();
        if (model->rowCount() > 0) {
            // The page count follows the rows the filter lets through. It is
            // kept from one load to the next: a refresh after a write reads
            // only the rows written since.
            const int n = pageCount.count(database(), tableOf(id), start, end, rec, logVersion());
            if (n >= 0)
                matching = n;
        }
    }
    model->setHeaderData(1, Qt::Horizontal, tr("TagName"), Qt::EditRole);
    model->setHeaderData(2, Qt::Horizontal, tr("Value"), Qt::EditRole);
    model->setHeaderData(4, Qt::Horizontal, tr("Validity"), Qt::EditRole);
    model->setHeaderData(3, Qt::Horizontal, tr("DateTime"), Qt::EditRole);

    if (model->rowCount() == 0) {
        if (P == 0)
            dropTableModel();
        showInfo(tr("No more data to be viewed."));
        delete model;
        return false;
    }

    dropTableModel();
    recordTableView->setModel(model);
    recordTableView->resizeColumnsToContents();
    recordTableView->resizeRowsToContents();
    recordTableView->hideColumn(0);
    recordTableView->hideColumn(5);
    int sum = 0;
    for (int c = 0; c < 6; ++c)
        sum += recordTableView->isColumnHidden(c) ? 0 : recordTableView->columnWidth(c);
    const int viewport = recordTableView->viewport()->width();
    if (sum < viewport) {
        const int extra = (viewport - sum) / 6;
        for (int c = 0; c < 6; ++c)
            recordTableView->setColumnWidth(c, recordTableView->columnWidth(c) + extra);
    }
    if (!start.isEmpty()) {
        showInfo(tr("Operation succeed."));
    } else {
        const int shown = comboLogIds.value(recordComboBox->currentIndex(), 0);
        showInfo(tr("Operation succeed. Current log file contains %1 items ").arg(logFileRecords.value(shown).LineCount));
    }
    if (R > 0) {
        const int pages = (R + matching - 1) / R;
        if (pages > 0) {
            pageLabel->setText(QStringLiteral("%1 / %2").arg(P + 1).arg(pages));
            pageLabel->repaint();
        }
    }
    return true;
}

// ---- Controls

void DataView::slot_startDateTimeChanged()
{
    currentPage = 0;
    const QDateTime start = parseIso(startTimeEdit->text());
    if (!start.isValid()) {
        endTimeEdit->setText(lastEndTime);
        startTimeEdit->setText(lastStartTime);
        showInfo(tr("Invalid Datetime!"));
        return;
    }
    lastStartTime = start.toString(TimeFormat);
    if (endTimeButton->isChecked()) {
        const QDateTime end = parseIso(endTimeEdit->text());
        if (!end.isValid()) {
            endTimeEdit->setText(lastEndTime);
            showInfo(tr("Invalid Datetime!"));
            return;
        }
        sortComboBox->setCurrentIndex(0);
        lastEndTime = end.toString(TimeFormat);
        loadPage(lastStartTime, lastEndTime, recordComboBox->currentIndex());
        return;
    }
    sortComboBox->setCurrentIndex(0);
    loadPage(lastStartTime, QString(), recordComboBox->currentIndex());
}

void DataView::slot_navigateNext()
{
    ++currentPage;
    sortComboBox->setCurrentIndex(0);
    // A Go run meanwhile may have gone back to page 0 already.
    if (!loadPage(lastStartTime, endTimeButton->isChecked() ? lastEndTime : QString(), recordComboBox->currentIndex()))
        currentPage = qMax(0, currentPage - 1);
}

void DataView::slot_navigatePrevious()
{
    if (currentPage <= 0) {
        showInfo(tr("No more data to be viewed."));
        return;
    }
    --currentPage;
    sortComboBox->setCurrentIndex(0);
    if (!loadPage(lastStartTime, endTimeButton->isChecked() ? lastEndTime : QString(), recordComboBox->currentIndex()))
        ++currentPage;
}

void DataView::slot_bttn_useEndTime()
{
    if (!parseIso(startTimeEdit->text()).isValid()) {
        startTimeEdit->setText(lastStartTime);
        showInfo(tr("Invalid Datetime!"));
    }
    if (endTimeButton->isChecked()) {
        endTimeEdit->setEnabled(true);
        endTimeEdit->setText(QDateTime::currentDateTime().toString(TimeFormat));
    } else {
        endTimeEdit->setEnabled(false);
        endTimeEdit->clear();
    }
}

void DataView::slot_updateTime(QString text)
{
    startTimeEdit->setText(text);
    goButton->setFocus();
}

void DataView::slot_displayModeCmbBx(int index)
{
    if (index == 1) {
        if (!refreshTimer->isActive())
            refreshTimer->start(refreshMs);
        return;
    }
    if (refreshTimer->isActive())
        refreshTimer->stop();
    slot_startDateTimeChanged();
}

void DataView::slot_timer_refreshData()
{
    currentPage = 0;
    loadPage(lastStartTime, QString(), recordComboBox->currentIndex());
}

void DataView::slot_setComboText(QString text)
{
    int found = -1;
    for (int k = 0; k < recordComboBox->count(); ++k) {
        if (recordComboBox->itemText(k) == text) {
            found = k;
            break;
        }
    }
    if (found <= 0)
        return;
    recordComboBox->setCurrentIndex(found);
}

void DataView::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange) {
        startTimeLabel->setText(tr("Start Time:"));
        endTimeButton->setText(tr("End Time:"));
        nextButton->setText(tr("Next"));
        goButton->setText(tr("Go"));
        printButton->setText(tr("Print"));
        infoLine->setText(QStringLiteral(" "));
        sortLabel->setText(tr("Sort:"));
        dataLogLabel->setText(tr("Data Log:"));
        previousButton->setText(tr("Previous"));
        const bool blocked = sortComboBox->blockSignals(true);
        sortComboBox->setItemText(0, QStringLiteral(" "));
        sortComboBox->setItemText(1, tr("Newest log first"));
        sortComboBox->blockSignals(blocked);
    } else if (e->type() == QEvent::FontChange) {
        const QFont f = font();
        for (QWidget *w : std::initializer_list<QWidget *>{
                 dataLogLabel, sortLabel, startTimeLabel, startTimeEdit, endTimeEdit, goButton, previousButton,
                 nextButton, endTimeButton, printButton, recordTableView, infoLine, recordComboBox, sortComboBox})
            w->setFont(f);
    }
    if (display) {
        if (recordNames.isEmpty()) {
            for (int k = 0; k < recordComboBox->count(); ++k)
                recordNames << recordComboBox->itemText(k);
        }
        for (int k = 0; k < recordComboBox->count() && k < recordNames.size(); ++k)
            recordComboBox->setItemText(k, translated(recordNames.at(k)));
        if (endTimeButton->isChecked())
            loadPage(lastStartTime, lastEndTime, recordComboBox->currentIndex());
        else
            loadPage(lastStartTime, QString(), recordComboBox->currentIndex());
    }
    QWidget::changeEvent(e);
}

// ---- Output to the micro printer

bool DataView::recordOfName(const QString &name, int *id, int *lineCount, int *maxCount)
{
    QSqlQuery q(database());
    q.prepare(QStringLiteral("select Id, LineCount, MaxCount from logfileinfo1 where RecordName = ?"));
    q.addBindValue(name);
    if (!q.exec()) {
        DATAVIEW_DIAG() << q.lastError().text();
        return false;
    }
    *id = 0;
    if (lineCount)
        *lineCount = 0;
    if (maxCount)
        *maxCount = 0;
    // Of several records with that name the last one counts.
    while (q.next()) {
        *id = q.value(0).toInt();
        if (lineCount)
            *lineCount = q.value(1).toInt();
        if (maxCount)
            *maxCount = q.value(2).toInt();
    }
    return true;
}

void DataView::startPrintDataLog(QStringList args)
{
    if (args.size() < 2)
        return;
    printTagId = args.takeFirst().toInt(nullptr, 10);
    if (printTagId < -1) {
        notice(tr("There is no tag for sending data!\nPlease choose a tag!"));
        if (printTimer->isActive())
            printTimer->stop();
        return;
    }
    if (printTimer->isActive()) {
        printTimer->stop();
        return;
    }
    QString entry = args.takeFirst();
    int interval = 0;
    if (entry.endsWith(QLatin1String("%1"))) {
        interval = getTagValue(entry.left(entry.size() - 2).toInt(nullptr, 10)).toInt();
    } else {
        entry.replace(QLatin1String("&pound;"), QLatin1String("#"));
        entry.replace(QLatin1String("&percent;"), QLatin1String("%"));
        entry.replace(QLatin1String("&comma;"), QLatin1String(","));
        interval = entry.toInt(nullptr, 10);
    }
    // Only the numbers themselves reach the statement.
    QStringList valueNumbers;
    for (const QString &a : qAsConst(args))
        valueNumbers << QString::number(a.toInt(nullptr, 10));

    const QString record = recordComboBox->currentText();
    if (record == QLatin1String(" ") || recordComboBox->currentIndex() <= 0) {
        notice(tr("There is no record to be chose!\nPlease choose a datalog to print!"));
        return;
    }
    ensureDatabase();
    int id = 0;
    if (!recordOfName(record, &id, nullptr, nullptr))
        return;
    const QString start = startTimeEdit->text();
    if (!QDateTime::fromString(start, TimeFormat).isValid()) {
        notice(tr("Invalid Datetime!"));
        return;
    }
    QString end;
    if (endTimeButton->isChecked()) {
        end = endTimeEdit->text();
        if (!QDateTime::fromString(end, TimeFormat).isValid()) {
            notice(tr("Invalid Datetime!"));
            return;
        }
    }
    const QString range = end.isEmpty() ? QStringLiteral(" where DateTime >= ?")
                                        : QStringLiteral(" where DateTime >= ? and DateTime <= ?");
    {
        QSqlQuery count(database());
        count.prepare(QStringLiteral("select count(*) from ") + tableOf(id) + range);
        count.addBindValue(start);
        if (!end.isEmpty())
            count.addBindValue(end);
        if (!count.exec() || !count.next()) {
            DATAVIEW_DIAG() << count.lastError().text();
            return;
        }
        if (count.value(0).toInt() == 0) {
            notice(tr("There is no data record to be printed!"));
            return;
        }
    }
    QString filter;
    if (!valueNumbers.isEmpty())
        filter = QStringLiteral(" and ValId in (") + valueNumbers.join(QLatin1Char(',')) + QLatin1Char(')');
    QSqlQuery rows(database());
    rows.prepare(QStringLiteral("select DateTime, TagName, Value from ") + tableOf(id) + range + filter
                 + QStringLiteral(" order by DateTime"));
    rows.addBindValue(start);
    if (!end.isEmpty())
        rows.addBindValue(end);
    if (!rows.exec()) {
        DATAVIEW_DIAG() << rows.lastError().text();
        return;
    }
    QStringList lines;
    if (valueNumbers.size() == 1) {
        QString tagName;
        while (rows.next()) {
            lines << rows.value(0).toString() + QLatin1Char(' ') + rows.value(2).toString() + QLatin1Char('\n');
            if (tagName.isEmpty())
                tagName = rows.value(1).toString();
        }
        lines.prepend(QStringLiteral(" -----DateTime----- %1\n").arg(tagName));
    } else {
        // Each time stamp once, followed by every value logged at it.
        QSet<QString> stamps;
        while (rows.next()) {
            const QString stamp = rows.value(0).toString();
            if (!stamps.contains(stamp)) {
                stamps.insert(stamp);
                lines << stamp;
            }
            lines << rows.value(1).toString().leftJustified(10, QLatin1Char(' '), true) + rows.value(2).toString()
                         + QLatin1Char('\n');
        }
    }
    if (lines != printLines)
        printLines = lines;
    printChunk = 0;
    if (interval >= 0)
        printTimer->start(interval);
}

void DataView::slot_timer_print()
{
    const int interval = printTimer->interval();
    printTimer->stop();
    if (printButton->isEnabled())
        printButton->setEnabled(false);
    QString chunk;
    for (int i = printChunk * LinesPerChunk; i < printLines.size() && i < (printChunk + 1) * LinesPerChunk; ++i) {
        QString line = printLines.at(i);
        if (!line.endsWith(QLatin1Char('\n')))
            line += QLatin1Char('\n');
        chunk += line;
    }
    ++printChunk;
    if (printTagId < -1) {
        notice(tr("There is no tag for sending data!\nPlease choose a tag!"));
        printTimer->stop();
        return;
    }
    setTagValue(printTagId, chunk, false);
    if (printChunk * LinesPerChunk >= printLines.size()) {
        printButton->setEnabled(true);
        printChunk = 0;
        printTimer->stop();
        return;
    }
    printTimer->start(interval);
}

void DataView::stopPrintDataLog()
{
    if (printTimer->isActive())
        printTimer->stop();
    printChunk = 0;
    if (!printButton->isEnabled())
        printButton->setEnabled(true);
}

void DataView::slot_bttn_print()
{
    startPrintDataLog(QStringList());
}

// ---- Page images

void DataView::printFilePath(int page)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("hh-mm-ss"));
    imageFilePath = projectDirectory() + QStringLiteral("/historydatarecord_") + QString::number(page) + QLatin1Char('(')
        + time + QStringLiteral(").png");
}

int DataView::imageStartRow(const QList<int> &rowNumbers)
{
    if (rowNumbers.isEmpty())
        return 1;
    int start = rowNumbers.first();
    int widest = 1;
    for (int i = 1; i < rowNumbers.size(); ++i) {
        const int gap = rowNumbers.at(i) - rowNumbers.at(i - 1);
        if (gap > widest) {
            widest = gap;
            start = rowNumbers.at(i);
        }
    }
    return start;
}

void DataView::printLog()
{
    const QString record = recordComboBox->currentText();
    if (record == QLatin1String(" ") || recordComboBox->currentIndex() <= 0) {
        notice(tr("There is no record to be chose!\nPlease choose a datalog to print!"));
        return;
    }
    ensureDatabase();
    int id = 0, lineCount = 0, maxCount = 0;
    if (!recordOfName(record, &id, &lineCount, &maxCount))
        return;
    QString start;
    const QModelIndex current = recordTableView->currentIndex();
    if (current.isValid() && recordTableView->model())
        start = recordTableView->model()->index(current.row(), RecordTableView::DateTimeColumn).data().toString();
    if (start.isEmpty())
        start = startTimeEdit->text();
    const QString end = QDateTime::currentDateTime().toString(TimeFormat);
    const QString table = tableOf(id);

    int count = 0;
    {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("select count(*) from ") + table + QStringLiteral(" where DateTime >= ? and DateTime <= ?"));
        q.addBindValue(start);
        q.addBindValue(end);
        if (!q.exec() || !q.next()) {
            DATAVIEW_DIAG() << q.lastError().text();
            return;
        }
        count = q.value(0).toInt();
    }
    if (count == 0) {
        notice(tr("There is no data record to be printed!"));
        return;
    }

    QImage image(PageWidth, PageHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int m = int(image.logicalDpiY() * 0.7874015748031495);
    const int bottom = image.height() - m - 1;
    const int right = image.width() - m - 1;
    const double colW = (right - m) / 4;
    const QString family = QFontInfo(QFont(QStringLiteral("simsun"))).family();
    const QFont base(family, 10);
    const int lineH = QFontMetrics(base, &image).height() + 2;
    const int rowsPerImage = (bottom - 2 * m) / lineH;
    const int d = rowsPerImage - 1;
    if (d <= 0)
        return;
    const int pages = (count + d - 1) / d;
    const int n = qMin(pages, PrintedPages);

    // The run of rows stamped with the start time: the row after the
    // widest gap begins it when the ring has wrapped inside the run.
    int startRow = 1;
    {
        QSqlQuery q(database());
        q.prepare(QStringLiteral("select RowCount from ") + table + QStringLiteral(" where DateTime = ? order by RowCount"));
        q.addBindValue(start);
        if (!q.exec()) {
            DATAVIEW_DIAG() << q.lastError().text();
            return;
        }
        QList<int> numbers;
        while (q.next())
            numbers << q.value(0).toInt();
        startRow = imageStartRow(numbers);
    }

    QFont title(family, 16);
    title.setBold(true);
    QFont recordFont(family, 14);
    recordFont.setBold(true);
    QFont header(family, 10);
    header.setBold(true);
    header.setItalic(true);
    QFont footer(family, 10);
    footer.setBold(true);
    const QString headers[4] = {tr("TagName"), tr("Value"), tr("DateTime"), tr("Validity")};
    const auto column = [&](int k, int top, int height) {
        return QRect(int(k * colW + m), top, int(colW), height);
    };

    QStringList failed;
    int printed = 0;
    int remaining = count;
    for (int p = 1; p <= n; ++p) {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(title);
        const int T = painter.fontMetrics().height();
        const QString heading = tr("History Data Record");
        painter.drawText(QRect(m, 2 * m - 2 * T, painter.fontMetrics().horizontalAdvance(heading), T), Qt::AlignLeft,
                         heading);
        painter.drawLine(m, 2 * m - T, right, 2 * m - T);
        painter.setFont(recordFont);
        const QString recordLine = QStringLiteral("\\\\") + record;
        painter.drawText(QRect(m, int(2 * m - 0.9 * T), painter.fontMetrics().horizontalAdvance(recordLine),
                               painter.fontMetrics().height()),
                         Qt::AlignLeft, recordLine);
        painter.setFont(header);
        for (int k = 0; k < 4; ++k)
            painter.drawText(column(k, 2 * m, lineH), Qt::AlignLeft | Qt::AlignBottom, headers[k]);
        painter.setFont(footer);
        const int fh = painter.fontMetrics().height();
        painter.drawText(QPoint(m, bottom + fh), QDateTime::currentDateTime().toString(TimeFormat));
        // The true page count, even where fewer pages are drawn.
        const QString pageText = QString::number(p) + tr("/") + QString::number(pages);
        painter.drawText(QPoint(right - painter.fontMetrics().horizontalAdvance(pageText) - 10, bottom + fh), pageText);
        painter.drawLine(m, 2 * m + lineH, right, 2 * m + lineH);
        painter.drawLine(m, bottom, right, bottom);

        const int first = startRow > maxCount ? startRow - maxCount : startRow;
        const int last = first - 1 + qMin(remaining, d);
        int e = last;
        if (lineCount < qMin(maxCount, last))
            e = lineCount;
        else if (lineCount == maxCount && last > maxCount)
            e = last - maxCount;
        QSqlQuery q(database());
        if (first <= e)
            q.prepare(QStringLiteral("select TagName,Value,DateTime,Validity from %1 where RowCount >= %2 and "
                                     "RowCount <= %3 order by DateTime")
                          .arg(table)
                          .arg(first)
                          .arg(e));
        else
            q.prepare(QStringLiteral("select TagName,Value,DateTime,Validity from %1 where ( RowCount >= %2 and "
                                     "RowCount <= %3 ) or ( RowCount >= 1 and RowCount <= %4 ) order by DateTime")
                          .arg(table)
                          .arg(first)
                          .arg(maxCount)
                          .arg(e));
        if (!q.exec()) {
            DATAVIEW_DIAG() << q.lastError().text();
            return;
        }
        painter.setFont(base);
        int y = 2 * m + 2 * lineH;
        while (q.next()) {
            for (int k = 0; k < 4; ++k)
                painter.drawText(column(k, y - lineH, lineH), Qt::AlignLeft | Qt::AlignBottom, q.value(k).toString());
            ++startRow;
            ++printed;
            if (y > bottom - lineH)
                break;
            painter.drawLine(m, y, right, y);
            y += lineH;
        }
        painter.end();
        // Every page is saved once, full or not, before the next is drawn.
        printFilePath(p);
        if (!MonoPngWriter::save(image, imageFilePath))
            failed << imageFilePath;
        if (p != n)
            image.fill(Qt::white);
        remaining -= d;
    }
    if (!failed.isEmpty())
        notice(tr("The page image could not be saved to %1").arg(failed.join(QStringLiteral(", "))));
    const int leftOut = count - printed;
    if (pages > n && leftOut > 0)
        notice(tr("%1 of %2 data rows were not printed: at most %3 pages are drawn.").arg(leftOut).arg(count).arg(n));
}
