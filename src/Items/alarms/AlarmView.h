/*
 * Declares a scene widget that draws a table from a Qt item model by itself instead of embedding a
 * Qt table view. Bound model, scroll position, column layout and ticker state live in private
 * fields, with public getters for much of the layout. Title, selection and header each have a
 * cached pixmap and a dirty flag. Private slots take in model changes and button presses, while
 * signals pass acknowledge, refresh and paging requests outwards. A subclass can reserve a title
 * band and a frame through the protected fields.
 */
#pragma once

#include "GraphicsWidget.h"

#include <QBitArray>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <functional>

// Only pointers to these types appear below, so forward declarations are enough here. A source
// file that calls a method through one of the pointers has to include the matching header itself.
class AlarmButton;
class AlarmLogModel;
class AlarmModel;
class QAbstractItemModel;
class QHeaderView;
class QTimer;

// The alarm table of a screen: the current alarms of one alarm model or a
// page of alarm history, with scroll, acknowledge, help and paging buttons;
// or, with the scroll buttons hidden, one line on which the texts run.
class AlarmView : public GraphicsWidget
{
    Q_OBJECT
    Q_PROPERTY(int modelId READ modelId WRITE setModelId)
    Q_PROPERTY(int authorizationId READ authorizationId WRITE setAuthorizationId)
    Q_PROPERTY(QBitArray columnStatus READ columnStatus WRITE setColumnStatus)
    Q_PROPERTY(QByteArray columnWidths READ columnWidths WRITE setColumnWidths)
    Q_PROPERTY(QByteArray columnPosition READ columnPosition WRITE setColumnPosition)
    Q_PROPERTY(QByteArray columnSequence READ columnSequence WRITE setColumnSequence)
    Q_PROPERTY(bool isHeaderHidden READ isHeaderHidden WRITE setHeaderHidden)
    Q_PROPERTY(bool showButtons READ showButtons WRITE setShowButtons)
    Q_PROPERTY(bool initialized READ initialized WRITE setInitialized)
    Q_PROPERTY(bool autoDisplay READ autoDisplay WRITE setAutoDisplay)
    Q_PROPERTY(QString columnText1 READ columnText1 WRITE setColumnText1)
    Q_PROPERTY(QString columnText2 READ columnText2 WRITE setColumnText2)
    Q_PROPERTY(QString columnText3 READ columnText3 WRITE setColumnText3)
    Q_PROPERTY(QString columnText4 READ columnText4 WRITE setColumnText4)
    Q_PROPERTY(QString columnText5 READ columnText5 WRITE setColumnText5)
    Q_PROPERTY(QString columnText6 READ columnText6 WRITE setColumnText6)
    Q_PROPERTY(QString columnText7 READ columnText7 WRITE setColumnText7)
    Q_PROPERTY(QString columnText8 READ columnText8 WRITE setColumnText8)
    Q_PROPERTY(bool isScrollHidden READ isScrollHidden WRITE setScrollHidden)
    Q_PROPERTY(double durationTime READ durationTime WRITE setDurationTime)
    Q_PROPERTY(int intervalDistance READ intervalDistance WRITE setIntervalDistance)
    Q_PROPERTY(QColor focusTxtColor READ focusTxtColor WRITE setFocusTxtColor)
    Q_PROPERTY(QColor focusBkgColor READ focusBkgColor WRITE setFocusBkgColor)
    Q_PROPERTY(bool isFocusTransparent READ isFocusTransparent WRITE setFocusTransparent)
    Q_PROPERTY(QBitArray buttonStatus READ buttonStatus WRITE setButtonStatus)

public:
    explicit AlarmView(QGraphicsItem *parent = nullptr);
    ~AlarmView() override;

    int modelId() const { return m_modelId; }
    void setModelId(int id);
    int authorizationId() const { return m_authorizationId; }
    // Only stores the id. Nothing is repainted or laid out by this call.
    void setAuthorizationId(int id) { m_authorizationId = id; }
    QBitArray columnStatus() const { return m_columnStatus; }
    void setColumnStatus(const QBitArray &bits);
    QByteArray columnWidths() const { return m_columnWidths; }
    void setColumnWidths(const QByteArray &bytes);
    QByteArray columnPosition() const { return m_columnPosition; }
    // Unlike the neighbouring width and sequence setters, which are defined out of line, this one
    // just keeps the bytes and triggers neither layout nor repaint.
    void setColumnPosition(const QByteArray &bytes) { m_columnPosition = bytes; }
    QByteArray columnSequence() const { return m_columnSequence; }
    void setColumnSequence(const QByteArray &bytes);
    bool isHeaderHidden() const { return m_headerHidden; }
    void setHeaderHidden(bool on);
    bool showButtons() const { return m_showButtons; }
    void setShowButtons(bool on);
    bool initialized() const { return m_initialized; }
    void setInitialized(bool on);
    bool autoDisplay() const { return m_autoDisplay; }
    // Stores the flag alone; the call itself neither shows nor hides the view.
    void setAutoDisplay(bool on) { m_autoDisplay = on; }
    // Property names count from 1 while the shared accessor counts from 0: columnText1 reads index
    // 0 and columnText8 reads index 7.
    QString columnText1() const { return columnText(0); }
    QString columnText2() const { return columnText(1); }
    QString columnText3() const { return columnText(2); }
    QString columnText4() const { return columnText(3); }
    QString columnText5() const { return columnText(4); }
    QString columnText6() const { return columnText(5); }
    QString columnText7() const { return columnText(6); }
    QString columnText8() const { return columnText(7); }
    // The setters use the same shift by one as the getters, so a property added to one group needs
    // the same index in the other.
    void setColumnText1(const QString &t) { setColumnText(0, t); }
    void setColumnText2(const QString &t) { setColumnText(1, t); }
    void setColumnText3(const QString &t) { setColumnText(2, t); }
    void setColumnText4(const QString &t) { setColumnText(3, t); }
    void setColumnText5(const QString &t) { setColumnText(4, t); }
    void setColumnText6(const QString &t) { setColumnText(5, t); }
    void setColumnText7(const QString &t) { setColumnText(6, t); }
    void setColumnText8(const QString &t) { setColumnText(7, t); }
    bool isScrollHidden() const { return m_scrollHidden; }
    void setScrollHidden(bool on);
    // The backing field is an int, so the double handed out is a whole number; a fraction such as
    // 2.5 can't be read back through this property.
    double durationTime() const { return m_durationTime; }
    void setDurationTime(double tenths);
    int intervalDistance() const { return m_intervalDistance; }
    void setIntervalDistance(int spaces) { m_intervalDistance = spaces; }
    QColor focusTxtColor() const { return m_focusTxtColor; }
    void setFocusTxtColor(const QColor &c);
    QColor focusBkgColor() const { return m_focusBkgColor; }
    void setFocusBkgColor(const QColor &c);
    bool isFocusTransparent() const { return m_focusTransparent; }
    void setFocusTransparent(bool on);
    QBitArray buttonStatus() const { return m_buttonStatus; }
    void setButtonStatus(const QBitArray &bits);

    QRect listRect() const { return m_listRect; }
    QRect frameRect() const { return m_frameRect; }
    QRect tickerRect() const { return m_tickerRect; }
    // Typed as the base class and null as long as no model has been assigned, so a caller has to
    // check it before use.
    QAbstractItemModel *model() const { return m_model; }
    // The text shown in place of the rows, empty while rows are shown: the
    // alarm log's page could not be read.
    QString listNotice() const;
    int currentRow() const { return m_currentRow; }
    int topRow() const { return m_topRow; }
    int firstColumn() const { return m_firstColumn; }
    int rowHeight() const { return m_rowHeight; }
    int rowsPerPage() const { return m_rowsPerPage; }
    // The list getters return by value. Qt's implicit sharing keeps that cheap, and changing the
    // returned list does not change the view.
    QList<int> visibleColumns() const { return m_visibleColumns; }
    QList<int> visibleWidths() const { return m_visibleWidths; }
    QStringList headerTexts() const { return m_headerTexts; }
    QStringList tickerTexts() const { return m_tickerTexts; }
    QList<QRect> tickerRects() const { return m_tickerRects; }
    QStringList tickerSource() const { return m_tickerSource; }
    QTimer *tickerTimer() const { return m_tickerTimer; }
    QString printPath() const { return m_printPath; }
    int titleHeight() const { return m_titleHeight; }
    int headerHeight() const { return m_headerHeight; }
    int frameMargin() const { return m_frameMargin; }
    // The thirteen buttons, by member name ("moveUpButton" ...).
    AlarmButton *button(const QString &name) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Q_INVOKABLE puts this method in the meta-object, so it can be called by name at run time.
    // The two typed print methods below are reachable from C++ only.
    Q_INVOKABLE void print();
    void printAlarms(AlarmModel *model);
    void printAlarmLog(AlarmLogModel *model);
    void updateLayout();
    void packButtons();

    // Where the views' warnings go: a parentless "Notice" box unless a
    // test or the runtime sets another receiver.
    using NoticeHandler = std::function<void(const QString &title, const QString &text)>;
    // Being static, the handler belongs to no single view: setting it through one place changes
    // where the notices of all views go.
    static void setNoticeHandler(const NoticeHandler &handler);
    static void notice(const QString &text);

    // Written in the history print files and in the current ones.
    static constexpr int PageWidth = 1168;
    static constexpr int PageHeight = 1702;
    static constexpr int PrintedPages = 2;

signals:
    // Carries a plain number and not a persistent index. If rows are inserted or removed before a
    // queued receiver runs, the same number may mean another row.
    void ackClicked(int row);
    void updateLogModel();
    void viewPrevious();
    void viewNext();

public slots:
    void slot_emitAckAllSgnl();
    void slot_emitAckSgnl();
    void slot_disHelpInfo();
    // A string-based connection has to spell these parameter types as int, int, QString; changing
    // one breaks such a connection at run time, not when compiling.
    void slot_languageChange(int row, int col, QString txt);

private slots:
    void slot_moveUp();
    void slot_moveDown();
    // The spelling is part of the slot's name in the meta-object. After a rename, a string-based
    // connection would still compile and then fail when it is made.
    void slot_movwPageUp();
    void slot_movwPageDown();
    // Qt's dataChanged signal also passes a list of roles; a slot may take fewer arguments than
    // the signal, so leaving it out is valid.
    void slot_dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    // In Qt's row signals the end row is included: start 3 and end 5 mean three rows, not two.
    void slot_rowsInserted(const QModelIndex &parent, int start, int end);
    // Qt emits rowsRemoved once the rows are gone, so start and end are numbers from before the
    // removal and can no longer be used to read the removed data.
    void slot_rowsRemoved(const QModelIndex &parent, int start, int end);
    void slot_scrollLeft();
    void slot_scrollRight();
    void slot_emitUpdateLogModelSgnl();
    void slot_emitPreviousSgnl();
    void slot_emitNextSgnl();
    void slot_enablePreviousButton(bool on);
    void slot_enableNextButton(bool on);
    void slot_alarmlogUpdate();
    void slot_displayNextItem();
    void slot_updateAllData(int row);
    void slot_logUnreadable(bool unreadable);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;
    // Qt sends the move and release events to this item only if it accepted the press. What the
    // press began therefore has to be kept in fields until the release.
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Both stay 0 in the plain view. AlarmWindow sets them to 32 and 5 in its constructor, which
    // is why they are protected and not private.
    int m_titleHeight = 0;
    int m_frameMargin = 0;
    // Protected because AlarmWindow's constructor calls show() on it without a null check. The
    // base constructor must therefore have created the button by the time it returns.
    AlarmButton *closeButton = nullptr;

private:
    // The index is zero-based, 0 to 7 when it comes from the numbered properties.
    QString columnText(int i) const;
    void setColumnText(int i, const QString &text);
    void rebuildVisibleWidths();
    void computeWidthsFromTexts();
    bool rightsGranted() const;
    bool historyBound() const;
    void drawLayers(QPainter *painter, int offset);
    void renderSelectionLayer(int offset);
    void renderHeaderLayer();
    void renderTitleLayer();
    void autoDisplayCheck();
    // Marks the cached selection pixmap as outdated and does nothing else. No repaint is scheduled
    // here, so a change that must become visible also needs an update() call. The title and header
    // layers have flags of their own that this leaves alone.
    void markSelectionDirty() { m_selectionDirty = true; }
    // Being const, this can't store its result in m_rowHeight; the caller has to do that.
    int computeRowHeight() const;
    QString printFilePath(int page, bool history);
    void printRows(QAbstractItemModel *model, bool history);
    AlarmButton *buttonUnder(const QPointF &pos) const;

    AlarmButton *moveUpButton = nullptr;
    AlarmButton *moveDownButton = nullptr;
    AlarmButton *pageUpButton = nullptr;
    AlarmButton *pageDownButton = nullptr;
    AlarmButton *ackButton = nullptr;
    AlarmButton *ackAllButton = nullptr;
    AlarmButton *helpButton = nullptr;
    AlarmButton *scrollLeftButton = nullptr;
    AlarmButton *scrollRightButton = nullptr;
    AlarmButton *previousButton = nullptr;
    AlarmButton *nextButton = nullptr;
    AlarmButton *updateButton = nullptr;
    // Held as the common base class so that current alarms and history can use the same field.
    // Code that needs methods of one particular model has to cast first.
    QAbstractItemModel *m_model = nullptr;
    bool m_logUnreadable = false;
    // A default-constructed QPixmap is null and has no size, so each layer has to be rendered
    // before it can show anything. That is why the three dirty flags below start as true.
    QPixmap m_titleLayer;
    QPixmap m_selectionLayer;
    QPixmap m_headerLayer;
    QRect m_listRect;
    QRect m_frameRect;
    QRect m_tickerRect;
    int m_topRow = 0;
    int m_lastVisibleRow = 0;
    int m_rowHeight = 0;
    int m_currentRow = 0;
    int m_rowsPerPage = 0;
    // An int and not a bool: its starting value equals neither true nor false, so a comparison
    // with either one fails until the first assignment.
    int m_wasEmpty = 100;
    int m_headerHeight = 32;
    int m_firstColumn = 0;
    int m_resizePressX = 0;
    int m_resizeColumn = 0;
    // Starts at -1, whereas the model id next to it starts at 0, so the two defaults can't be
    // tested in the same way.
    int m_authorizationId = -1;
    int m_modelId = 0;
    bool m_titleDirty = true;
    bool m_selectionDirty = true;
    bool m_headerDirty = true;
    // This flag and the next start as true, so that the first data change and the first log update
    // can be told from later ones.
    bool m_firstDataChange = true;
    bool m_firstLogUpdate = true;
    bool m_resizingColumn = false;
    bool m_draggingTitle = false;
    bool m_initialized = false;
    bool m_showButtons = true;
    bool m_headerHidden = false;
    bool m_autoDisplay = true;
    QTimer *m_tickerTimer = nullptr;
    QStringList m_tickerSource;
    bool m_scrollHidden = true;
    int m_durationTime = 1;
    int m_intervalDistance = 1;
    bool m_tickerTimerStarted = false;
    QList<int> m_visibleWidths;
    QList<int> m_visibleColumns;
    QList<int> m_allWidths;
    QBitArray m_columnStatus;
    QByteArray m_columnPosition;
    QString m_printPath;
    QStringList m_headerKeys;
    QStringList m_headerTexts;
    QByteArray m_columnWidths;
    QByteArray m_columnSequence;
    // The defaults give cyan text on a blue background for the focus colours.
    QColor m_focusTxtColor{0, 255, 255};
    QColor m_focusBkgColor{0, 0, 255};
    bool m_focusTransparent = false;
    QBitArray m_buttonStatus;
    // Holds plain pointers: clearing or destroying the hash deletes no button. Looking up a
    // missing key with value() gives null, and iteration follows no fixed order.
    QHash<int, AlarmButton *> m_optionalButtons;
    bool m_tickerRestart = true;
    QStringList m_tickerTexts;
    QList<QRect> m_tickerRects;
    QList<int> m_slotX;
};
