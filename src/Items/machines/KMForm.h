/*
 * Ties the grid's script-facing properties and slots to the state behind them: pattern size,
 * cursor, first visible cell, rendered images and the background reader. Simple getters read the
 * private fields directly, so properties and slots report the same values. The four page slots
 * hold no logic of their own: they pass a direction to moveXPage or moveYPage, which keeps the
 * paging rules in one place for each axis. The cell images, the page image and the number of the
 * painted page are kept between paints.
 */
#pragma once

#include "AbstractItem.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <memory>

// Only pointers to these two classes appear below, so forward declarations are enough and users of
// this header do not pull in the thread's headers.
class KMReadFileThread;
class EFHexKeypad;

// A cell of the pattern grid: row (0 at the bottom) and column.
struct EFIndex
{
    // The defaults of -1 mean "no cell": KMForm::valid() refuses them for a pattern of any size.
    int row = -1;
    int column = -1;
};
// Lets an EFIndex travel inside a QVariant, which the meta-object system needs to pass it to slots
// such as writePat.
Q_DECLARE_METATYPE(EFIndex)

// Shows a knitting pattern file (".pat") as a grid of 4-bit colour cells,
// one page at a time with row 0 at the bottom, and lets the operator move a
// cursor and change single cells on a hexadecimal keypad. The pattern is
// read in the background a page of rows at a time.
class KMForm : public AbstractItem
{
    Q_OBJECT
    Q_PROPERTY(bool isTransparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(QString nameAtScript READ nameAtScript WRITE setNameAtScript)
    Q_PROPERTY(QSize cellSize READ cellSize WRITE setCellSize)
    Q_PROPERTY(QColor headerTxtColor MEMBER headerTxtColor)
    Q_PROPERTY(QColor headerBkgColor MEMBER headerBkgColor)
    Q_PROPERTY(QColor tableTxtColor MEMBER tableTxtColor)
    Q_PROPERTY(QColor tableBkgColor MEMBER tableBkgColor)
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)
    Q_PROPERTY(int keyPadResult READ keyPadResult WRITE setKeyPadResult)
    Q_PROPERTY(QString cellText READ cellText WRITE setCellText)
    Q_PROPERTY(bool display READ display WRITE setDisplay)
public:
    // The numbers are spelled out because a script or property may set the mode by value;
    // renumbering would change what such a caller selects.
    enum EditMode { Editable = 0, NotEditable = 1 };
    Q_ENUM(EditMode)

    explicit KMForm(QGraphicsItem *parent = nullptr);
    ~KMForm() override;

    bool isTransparent() const { return transparent; }
    void setTransparent(bool on);
    QString nameAtScript() const { return scriptName; }
    void setNameAtScript(const QString &name);
    QSize cellSize() const { return cells; }
    void setCellSize(const QSize &size);
    int keyPadResult() const { return padResult; }
    void setKeyPadResult(int result);
    QString cellText() const { return typed; }
    void setCellText(const QString &text);
    bool display() const { return shown; }
    void setDisplay(bool on);

    void setFont(const QFont &f) override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The cursor cell in scene coordinates, where the keypad opens beside.
    QRectF cursorCellSceneRect() const;
    KMReadFileThread *reader() const { return readerThread; }
    // How often a page was rendered into the page image.
    int pageRenderCount() const { return renders; }
    bool isEditing() const { return editing; }
    void setPageSize(int rows, int columns);
    static QStringList scriptNames();

signals:
    void indexChanged();

public slots:
    EditMode editMode() const { return mode; }
    // Only stores the mode: it does not itself end an edit in progress, repaint or emit a signal.
    void setEditMode(EditMode m) { mode = m; }
    bool moveXIndex(int x_dir, bool emitIndexChanged = true);
    bool moveXPage(int x_dir, bool emitIndexChanged = true);
    bool pageLeft(bool emitIndexChanged = true) { return moveXPage(-1, emitIndexChanged); }
    bool pageRight(bool emitIndexChanged = true) { return moveXPage(1, emitIndexChanged); }
    bool moveYIndex(int y_dir, bool emitIndexChanged = true);
    bool moveYPage(int y_dir, bool emitIndexChanged = true);
    // Up is +1 because row numbers grow upwards from row 0 at the bottom; pageDown passes -1.
    bool pageUp(bool emitIndexChanged = true) { return moveYPage(1, emitIndexChanged); }
    bool pageDown(bool emitIndexChanged = true) { return moveYPage(-1, emitIndexChanged); }
    bool pageStart(bool emitIndexChanged = true);
    bool pageEnd(bool emitIndexChanged = true);
    int pageRowCount();
    int pageColCount();
    void calcStartViewIdx(const EFIndex &idx);
    bool hasFocus() const;
    void setFocus();
    void resetTable();
    // Gives -1 as long as the cursor has not been placed, so check it before using it as an index.
    int getCursorColumn() const { return cursor.column; }
    int getCursorRow() const { return cursor.row; }
    void setCursorPos(int row, int col);
    void setFirstPressAfterFocusIn(bool on) { firstPressAfterFocusIn = on; }
    int closePat();
    int openPat(const QString &fileName);
    void setPatInfo(int width, int height);
    int setFileName(const QString &fileName);
    QString getFileName() const { return patFile; }
    int writePat(const EFIndex &idx, const QString &txt);
    int showKeypad();
    // patWidth and colCount are two names for one field, as are patHeight and rowCount; a change
    // to the field shows through both.
    int patWidth() const { return cols; }
    int colCount() const { return cols; }
    int patHeight() const { return rows; }
    int rowCount() const { return rows; }
    void drawText(const QString &txt);
    // Records the size for itemSize() and nothing more; this call alone neither repaints nor
    // changes the cell size.
    void setItemSize(const QSize &size) { pixelSize = size; }
    QSize itemSize() const { return pixelSize; }
    void delaySetCurIdx();
    void slot_sendIndexChanged();
    void slot_curIndexFlash();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // With 100 rows, row 99 is valid and row 100 is not. While rows and cols are 0, before a
    // pattern is known, no cell is valid.
    bool valid(int row, int column) const { return row >= 0 && row < rows && column >= 0 && column < cols; }
    void ensurePageSize();
    // The floor keeps the width positive whatever the property was given: a QSize of 0 or the
    // invalid -1 still yields 8 pixels, and the height below yields 12.
    int cellWidth() const { return qMax(cells.width(), 8); }
    int cellHeight() const { return qMax(cells.height(), 12); }
    void placeCursor(int row, int column, bool emitSignal);
    void requestRepaint();
    void buildCellImages();
    void renderPage(const QByteArray &block);
    EFHexKeypad *keypad();
    void cancelEdit();

    bool transparent = true;
    QString scriptName;
    QSize cells{60, 30};
    QColor headerTxtColor{0, 128, 0};
    QColor headerBkgColor{153, 204, 0};
    QColor tableTxtColor{255, 255, 0};
    QColor tableBkgColor{150, 150, 150};
    EditMode mode = Editable;
    int padResult = 0;
    QString typed;
    bool shown = false;

    // Both sizes stay 0 until a pattern supplies them, which makes valid() refuse every cell.
    int cols = 0;
    int rows = 0;
    int bytesPerRow = 0;
    QString patFile;
    // The view starts at a real cell while the cursor below starts at "no cell", so the two cannot
    // be assumed to agree before the cursor is placed.
    EFIndex viewStart{0, 0};
    EFIndex cursor;
    int pageRows = 0;
    int pageCols = 0;
    QList<QImage> cellImages;
    // Starts true to match the empty list above: there are no images yet that could be up to date.
    bool cellImagesStale = true;
    std::unique_ptr<QImage> pageImage;
    // Starts at -1, a number that no page counted from 0 can have.
    int paintedPage = -1;
    int renders = 0;
    QSize pixelSize;
    QString overlay;
    bool editing = false;
    int flash = 0;
    bool indexChangedPending = false;
    bool firstPressAfterFocusIn = false;
    // A plain pointer that starts null; reader() returns it as it is, without handing over
    // ownership.
    KMReadFileThread *readerThread = nullptr;
    // Both timers are plain members, so they stop and disappear with the item and cannot fire
    // after it is destroyed.
    QTimer indexTimer;
    QTimer flashTimer;
};
