#pragma once

#include "AbstractItem.h"
#include "Sm226Data.h"

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSize>
#include <QVariantMap>

// The spring-machine program item: a page of its program table under an
// optional header, a cursor cell moved by keys and presses, entry through
// the numeric keypad, program files by number and the download.
class SpringMachine226 : public AbstractItem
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
    Q_PROPERTY(QVariantList dataTransferTag READ dataTransferTag WRITE setDataTransferTag)
    Q_PROPERTY(QVariantMap columnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(bool isHeaderVisible READ isHeaderVisible WRITE setHeaderVisible)
    Q_PROPERTY(EditMode editMode READ editMode WRITE setEditMode)

public:
    enum EditMode { Editable = 0, NotEditable = 1 };
    Q_ENUM(EditMode)

    explicit SpringMachine226(QGraphicsItem *parent = nullptr, bool flag = false);
    ~SpringMachine226() override;

    Sm226Data *data() const { return m_data; }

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
    void setMaxLengthLst(const QList<int> &l) { m_maxLengthLst = l; }
    QList<int> decimalsLst() const { return m_decimalsLst; }
    void setDecimalsLst(const QList<int> &l) { m_decimalsLst = l; }
    int connectId() const { return m_connectId; }
    void setConnectId(int id) { m_connectId = id; }
    QVariantList dataTransferTag() const { return m_data->dataTransferTags(); }
    void setDataTransferTag(const QVariantList &ids) { m_data->setDataTransferTags(ids); }
    QVariantMap columnWidth() const { return m_columnWidth; }
    void setColumnWidth(const QVariantMap &m);
    bool isHeaderVisible() const { return m_headerVisible; }
    void setHeaderVisible(bool on);
    EditMode editMode() const { return m_editMode; }
    void setEditMode(EditMode mode) { m_editMode = mode; }
    bool flag() const { return m_flag; }

    int rowHeight() const;
    int columnWidthOf(int col) const;
    int firstVisibleRow() const { return m_firstVisibleRow; }
    // The cell under a point in item coordinates: (column, row), or (-1, -1).
    QPoint cellAt(const QPointF &p) const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void indexChanged();

public slots:
    bool nextPage();
    bool prePage();
    bool switchpage1();
    bool switchpage2();
    bool switchpage3();
    bool moveIndexLeft();
    bool moveIndexRight();
    bool moveIndexUp();
    bool moveIndexDown();
    bool clearInput() { return false; }
    bool setValue() { return false; }
    bool setValue(const QString &text);
    bool moveIndexToColumnByName(const QString &colName);
    int pageRowCount() const;
    int getPageCount() const;
    bool hideCol(const QString &name);
    bool showCol(const QString &name);
    bool showAllCol();
    bool setValue(int row, int col, int value);
    bool setValue(int row, int col, float value);
    QVariant getCurrentIndexValue() const;
    bool setCurrentIndexValue(float value);
    void clearCurrentIndexValue();
    bool insertRow();
    bool insertAfter();
    bool copyRow(int from, int to);
    bool delRow();
    bool hasFocus() const;
    void setFocus();
    int save(int id);
    int remove(int id);
    void open(int id);
    void open(const QString &number);
    void resetTable();
    void setWrokspeed(float ws) { m_data->setWorkSpeed(ws); }
    bool download();
    QString getWBFileName(int idx) const { return m_data->getWBFileName(idx); }
    void setFileName(int idx, const QString &fileName) { m_data->setFileName(idx, fileName); }
    void removeFileName(int idx) { m_data->removeFileName(idx); }
    int getCursorColumn() const { return m_data->currentColumn(); }
    int getCursorRow() const { return m_data->currentRow(); }
    void setCursorPos(int row, int col);
    QString headerName(int col) const { return Sm226Data::columnName(col); }
    void setFirstPressAfterFocusIn(bool on) { m_firstPressAfterFocusIn = on; }
    int rowCount() const { return m_data->rowCount(); }
    void delaySetCurIdx();
    void dealKeyPadDiaCode(QDialog::DialogCode dc);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void hideColumns(const QStringList &names);
    void openKeypad();
    void keypadCode(QDialog::DialogCode dc);
    static QString valueText(qint32 v);

    Sm226Data *m_data;
    bool m_flag;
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
    QVariantMap m_columnWidth{{QStringLiteral("Yf"), 30}};
    bool m_headerVisible = true;
    EditMode m_editMode = Editable;
    int m_firstVisibleRow = 0;
    bool m_firstPressAfterFocusIn = false;
};
