/*
 * Joins a program table held in a WbData object to a graphics item that draws it and takes focus,
 * mouse and key input. Cell values, the cursor, the script, the column text, automatic numbering
 * and the work speed live in WbData, and the inline accessors forward to it. The item itself keeps
 * the look, the first row in view, the typed entry, the record of the last edit and the range of
 * file ids. Properties configure it, and public slots let other objects move the cursor, edit rows
 * and handle files by name through Qt's meta-object system.
 */
#pragma once

#include "AbstractItem.h"
#include "WbData.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

// The wire-bending program item: a grid of program lines under axis
// columns with a cursor cell, paging, column groups, value entry by keys
// or soft keypads, program files in "~/cnc", a compile script and the
// download into data-transfer tags.
class WireBend : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setIsTransparent)
    Q_PROPERTY(QString nameAtScript READ nameAtScript WRITE setNameAtScript)
    Q_PROPERTY(QSize WBCellSize READ cellSize WRITE setCellSize)
    Q_PROPERTY(QColor headerTxtColor READ headerTxtColor WRITE setHeaderTxtColor)
    Q_PROPERTY(QColor headerBkgColor READ headerBkgColor WRITE setHeaderBkgColor)
    Q_PROPERTY(QColor tableTxtColor READ tableTxtColor WRITE setTableTxtColor)
    Q_PROPERTY(QColor tableBkgColor READ tableBkgColor WRITE setTableBkgColor)
    Q_PROPERTY(QList<int> maxLengthLst READ maxLengthLst WRITE setMaxLengthLst)
    Q_PROPERTY(QList<int> decimalsLst READ decimalsLst WRITE setDecimalsLst)
    Q_PROPERTY(int WBConnectId READ connectId WRITE setConnectId)
    Q_PROPERTY(int lineCountTagId READ lineCountTagId WRITE setLineCountTagId)
    Q_PROPERTY(QVariantMap columnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(QString columns READ columns WRITE setColumns)
    Q_PROPERTY(bool isHeaderVisible READ isHeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(QVariantList dataTransferTag READ dataTransferTag WRITE setDataTransferTag)
    Q_PROPERTY(int maxrow READ maxrow WRITE setMaxrow)
    Q_PROPERTY(bool highlightCurrentLine READ highlightCurrentLine WRITE setHighlightCurrentLine)
    Q_PROPERTY(QColor currentLineColor READ currentLineColor WRITE setCurrentLineColor)
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(QString script READ script WRITE setScript)
    Q_PROPERTY(bool display READ display WRITE setDisplay)

public:
    // The numbers are written out because editMode is also a property: a stored or scripted 0 or 1
    // keeps its meaning only while these values stay. Q_ENUM makes the key names known to the
    // meta-object system too.
    enum EditMode { Editable = 0, NotEditable = 1 };
    Q_ENUM(EditMode)

    explicit WireBend(QGraphicsItem *parent = nullptr);
    ~WireBend() override;

    // Hands out the live table, not a copy, and does so even from a const item. A change made
    // through this pointer does not pass through the item's own setValue().
    WbData *data() const { return m_data; }

    bool isTransparent() const { return m_transparent; }
    void setIsTransparent(bool on);
    QString nameAtScript() const { return m_nameAtScript; }
    void setNameAtScript(const QString &name);
    QSize cellSize() const { return m_cellSize; }
    void setCellSize(const QSize &size);
    QColor headerTxtColor() const { return m_headerTxt; }
    void setHeaderTxtColor(const QColor &c);
    QColor headerBkgColor() const { return m_headerBkg; }
    void setHeaderBkgColor(const QColor &c);
    QColor tableTxtColor() const { return m_tableTxt; }
    void setTableTxtColor(const QColor &c);
    QColor tableBkgColor() const { return m_tableBkg; }
    void setTableBkgColor(const QColor &c);
    QList<int> maxLengthLst() const { return m_maxLengthLst; }
    // Like the other inline setters that assign a member, this one stores the list and does
    // nothing more: it asks for no repaint and does not look again at values already in the table.
    void setMaxLengthLst(const QList<int> &l) { m_maxLengthLst = l; }
    QList<int> decimalsLst() const { return m_decimalsLst; }
    void setDecimalsLst(const QList<int> &l) { m_decimalsLst = l; }
    int connectId() const { return m_connectId; }
    void setConnectId(int id) { m_connectId = id; }
    int lineCountTagId() const { return m_lineCountTagId; }
    void setLineCountTagId(int id) { m_lineCountTagId = id; }
    // The keys of a QVariantMap are strings, so widths are configured by text key, while
    // columnWidthOf() is asked with a column index.
    QVariantMap columnWidth() const { return m_columnWidth; }
    void setColumnWidth(const QVariantMap &m);
    // Reads through m_data without a check, as do the script, display and cursor getters. The
    // constructor must therefore have set m_data before a property is read.
    QString columns() const { return m_data->columnsText(); }
    void setColumns(const QString &text);
    bool isHeaderVisible() const { return m_headerVisible; }
    void setHeaderVisible(bool on);
    QVariantList dataTransferTag() const;
    void setDataTransferTag(const QVariantList &ids);
    int maxrow() const { return m_maxrow; }
    // Keeps the number in the item alone; it is not passed on to m_data here, and rowCount() still
    // answers from the table.
    void setMaxrow(int n) { m_maxrow = n; }
    bool highlightCurrentLine() const { return m_highlight; }
    void setHighlightCurrentLine(bool on);
    QColor currentLineColor() const { return m_lineColor; }
    void setCurrentLineColor(const QColor &c);
    QString script() const { return m_data->script(); }
    void setScript(const QString &s) { m_data->setScript(s); }
    // The property called display is the table's automatic numbering, not the visibility of the
    // item.
    bool display() const { return m_data->autoNumber(); }
    void setDisplay(bool on) { m_data->setAutoNumber(on); }

    // For the screen's input line and its finishing function.
    QPoint currentCell() const { return QPoint(m_data->currentColumn(), m_data->currentRow()); }
    bool currentColumnRange(double *min, double *max) const;
    int currentColumnMaxLength() const;
    int currentColumnDecimals() const;
    QString entryText() const { return m_entryText; }
    // The cell under a point in item coordinates: (column, row), or (-1, -1).
    QPoint cellAt(const QPointF &p) const;
    // Painting and cellAt() have to agree on this width and on rowHeight(), or a press would hit
    // another cell than the one drawn under it.
    int columnWidthOf(int col) const;
    int rowHeight() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void indexChanged();
    // Shares its name with the slot valueChanged(int, int), so a connect by member pointer must
    // pick one of them, for instance with qOverload<>().
    void valueChanged();
    void returnPressed();

public slots:
    int pageRowCount();
    // Returns the stored number and computes nothing, unlike the non-const pageRowCount() above.
    // It is -1 until a count has been stored.
    int getPageRowCount() const { return m_pageRowCount; }
    int getPageCount();
    int getCursorRow() const { return m_data->currentRow(); }
    int getCursorColumn() const { return m_data->currentColumn(); }
    int getStartViewRow() const { return m_startViewRow; }
    QString headerName(int col) const { return m_data->columnName(col); }
    int rowCount() const { return m_data->rowCount(); }
    // Row comes first here and in setValue(), but currentCell() gives a QPoint with the column as
    // x. With the cursor in row 3, column 5, currentCell() is (5, 3) while this call needs (3, 5).
    QVariant getValue(int row, int col) const { return m_data->value(row, col); }
    bool setValue(int row, int col, const QVariant &value);
    bool hasFocus() const;
    void setFocus();
    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode mode) { m_editMode = mode; }
    // Slots can be called by name at run time, so callers must use exactly this spelling, and
    // renaming it breaks them without a compile error.
    void setWrokspeed(float ws) { m_data->setWorkSpeed(ws); }
    // Starts at 0, which is also a real row, so the value alone does not tell whether a change has
    // happened yet.
    int changedRow() const { return m_changedRow; }
    int changedColumn() const { return m_changedColumn; }
    void valueChanged(int row, int col);
    void slot_sendIndexChanged();

    bool nextPage(bool emitIndexChanged);
    // The form without an argument stands for emitIndexChanged = true. The other paging and cursor
    // moves below are paired in the same way.
    bool nextPage() { return nextPage(true); }
    bool prePage(bool emitIndexChanged);
    bool prePage() { return prePage(true); }
    bool moveIndexLeft(bool emitIndexChanged);
    bool moveIndexLeft() { return moveIndexLeft(true); }
    bool moveIndexRight(bool emitIndexChanged);
    bool moveIndexRight() { return moveIndexRight(true); }
    bool moveIndexUp(bool emitIndexChanged);
    bool moveIndexUp() { return moveIndexUp(true); }
    bool moveIndexDown(bool emitIndexChanged);
    bool moveIndexDown() { return moveIndexDown(true); }
    bool moveIndexToColumnByName(const QString &colName);
    void setCursorPos(int row, int col);
    bool switchpage1();
    bool switchpage2();
    bool switchpage3();
    bool hideCol(const QString &name);
    bool showCol(const QString &name);
    bool showAllCol();
    bool insertRow();
    bool insertAfter();
    bool copyRow(int from, int to);
    bool delRow();
    void resetTable();
    void delaySetCurIdx();

    // Takes only a value and no cell, unlike setValue(row, col, value); the number of arguments
    // decides which of the two runs.
    bool setValue(const QString &value);
    QVariant getCurrentIndexValue() const;
    bool setCurrentIndexValue(const QVariant &value);
    void clearCurrentIndexValue();
    void clearInput();
    QVariant getLastEditOldValue() const { return m_lastEditOldValue; }
    // Row and column start at -1, which is no real cell, so a caller can tell that no edit has
    // been recorded.
    int getLastEditRow() const { return m_lastEditRow; }
    int getLastEditCol() const { return m_lastEditCol; }
    bool isInputValid() const { return m_inputValid; }
    bool isKeyEnterPressed() const { return m_keyEnterPressed; }
    void setFirstPressAfterFocusIn(bool on) { m_firstPressAfterFocusIn = on; }
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

    int save(int id);
    int remove(int id);
    void open(int id);
    void open(const QString &number);
    QString getWBFileName(int idx) const;
    void setFileName(int idx, const QString &fileName);
    void removeFileName(int idx);
    void initFileIdList(bool clear);
    void initFileIdList() { initFileIdList(false); }
    void putLastFileId(int id);
    int fileIdListSize() const;
    int getFileId(int idx);
    bool isContentEmpty(int id) const;
    void setFileIdRange(int min, int max);
    // Both ends belong to the range. With the initial limits 0 and 65534, the ids 0 and 65534 pass
    // while -1 and 65535 do not.
    bool isFileIdValid(int id) const { return m_fileIdMin <= id && id <= m_fileIdMax; }
    int findFileId(int id) const;

    bool download();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    // A graphics item receives key events only while it holds the scene's focus, so typing depends
    // on the item being focusable and on focus having been given to it first.
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool moveCursor(int row, int col, bool emitSignal);
    bool commitEntry();
    void typeKey(QChar c);
    void openKeypad();
    void keypadCode(QDialog::DialogCode dc);
    int lastVisibleColumn() const;
    void hideColumns(const QStringList &names);
    // Being static, it cannot reach the members of one item, so the list it writes is not state of
    // a single WireBend.
    static void writeFileIdList();

    // Has no initializer here, so the constructor must set it before anything else uses it.
    WbData *m_data;
    bool m_transparent = true;
    QString m_nameAtScript;
    QSize m_cellSize{60, 30};
    QColor m_headerTxt{0, 128, 0};
    QColor m_headerBkg{153, 204, 0};
    QColor m_tableTxt{255, 255, 0};
    QColor m_tableBkg{150, 150, 150};
    QList<int> m_maxLengthLst;
    QList<int> m_decimalsLst;
    int m_connectId = 0;
    int m_lineCountTagId = -1;
    QVariantMap m_columnWidth;
    bool m_headerVisible = false;
    // Four tag ids, all -1 at the start. The property passes them as a QVariantList, so its getter
    // and setter convert between the two list types.
    QList<int> m_transferIds{-1, -1, -1, -1};
    int m_maxrow = 100;
    bool m_highlight = true;
    QColor m_lineColor{159, 100, 150};
    EditMode m_editMode = Editable;

    int m_startViewRow = 0;
    // -1 cannot be a real count and marks the page size as not yet known. Code that divides by it
    // or steps by it has to look for that first.
    int m_pageRowCount = -1;
    int m_changedRow = 0;
    int m_changedColumn = 0;
    bool m_indexChangePending = false;
    // Held by value, so it is destroyed with the item and cannot fire afterwards. Its timeouts
    // need a running event loop.
    QTimer m_indexTimer;

    QString m_entryText;
    QVariant m_lastEditOldValue;
    int m_lastEditRow = -1;
    int m_lastEditCol = -1;
    bool m_inputValid = false;
    bool m_keyEnterPressed = false;
    bool m_firstPressAfterFocusIn = false;

    int m_fileIdMin = 0;
    int m_fileIdMax = 65534;
    // Goes with the two limits above: 65534 - 0 + 1 = 65535 ids. Whoever changes the range has to
    // keep the three in step.
    int m_fileIdCount = 65535;
};
