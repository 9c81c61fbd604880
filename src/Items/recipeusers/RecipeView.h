#pragma once

#include <QBitArray>
#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QStringList>
#include <QWidget>

class ComboBox;
class PagedListModel;
class ConfirmDialog;
class EntryTableModel;
class InputDialog;
class PushButton;
class QAbstractItemView;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QTimer;
class RecipeList;
class RecipeTable;
class RenameDialog;

// The recipe editor screen item: picks a recipe and one of its data
// records (by hand or through two number tags), shows and edits the
// record's entries and works on the record with nine buttons. Reports only
// through its status line; a status ending in "..." marks work under way.
class RecipeView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int recipeId READ getRecipeId WRITE setRecipeId)
    Q_PROPERTY(int recipeTagId READ getRecipeTagId WRITE setRecipeTagId)
    Q_PROPERTY(int dataRecordTagId READ getDataRecordTagId WRITE setDataRecordTagId)
    Q_PROPERTY(int authorizationId READ getAuthorizationId WRITE setAuthorizationId)
    Q_PROPERTY(QBitArray buttonStatus READ getButtonStatus WRITE setButtonStatus)
    Q_PROPERTY(bool showRecipe READ getShowRecipe WRITE setShowRecipe)
    Q_PROPERTY(bool editable READ getEditable WRITE setEditable)
    Q_PROPERTY(bool showTable READ getShowTable WRITE setShowTable)
    Q_PROPERTY(bool showStatusBar READ getShowStatusBar WRITE setShowStatusBar)
    Q_PROPERTY(QString recipeNameLabel READ getRecipeNameLabel WRITE setRecipeNameLabel)
    Q_PROPERTY(QString recipeNumberLabel READ getRecipeNumberLabel WRITE setRecipeNumberLabel)
    Q_PROPERTY(QString entryNameLabel READ getEntryNameLabel WRITE setEntryNameLabel)
    Q_PROPERTY(QString dataRecordNameLabel READ getDataRecordNameLabel WRITE setDataRecordNameLabel)
    Q_PROPERTY(QString dataRecordNumberLabel READ getDataRecordNumberLabel WRITE setDataRecordNumberLabel)
    Q_PROPERTY(QString valueLabel READ getValueLabel WRITE setValueLabel)
    Q_PROPERTY(bool display READ getDisplay WRITE setDisplay)
    Q_PROPERTY(bool useTable READ getUseTable WRITE setUseTable)

public:
    explicit RecipeView(QWidget *parent = nullptr);
    ~RecipeView() override;

    int getRecipeId() const { return recipeId; }
    void setRecipeId(int id);
    int getRecipeTagId() const { return recipeTagId; }
    void setRecipeTagId(int id);
    int getDataRecordTagId() const { return dataRecordTagId; }
    void setDataRecordTagId(int id);
    int getAuthorizationId() const { return authorizationId; }
    void setAuthorizationId(int id) { authorizationId = id; }
    QBitArray getButtonStatus() const { return buttonStatus; }
    void setButtonStatus(const QBitArray &status);
    bool getShowRecipe() const { return showRecipe; }
    void setShowRecipe(bool show);
    bool getEditable() const { return editable; }
    void setEditable(bool on);
    bool getShowTable() const { return showTable; }
    void setShowTable(bool show);
    bool getShowStatusBar() const { return showStatusBar; }
    void setShowStatusBar(bool show);
    QString getRecipeNameLabel() const;
    void setRecipeNameLabel(const QString &text);
    QString getRecipeNumberLabel() const;
    void setRecipeNumberLabel(const QString &text);
    QString getEntryNameLabel() const;
    void setEntryNameLabel(const QString &text);
    QString getDataRecordNameLabel() const;
    void setDataRecordNameLabel(const QString &text);
    QString getDataRecordNumberLabel() const;
    void setDataRecordNumberLabel(const QString &text);
    QString getValueLabel() const;
    void setValueLabel(const QString &text);
    bool getDisplay() const { return display; }
    void setDisplay(bool on);
    bool getUseTable() const { return useTable; }
    void setUseTable(bool on);

    bool isAuthorized();
    bool isEditAllowed();
    void askSaveChanges();
    QString entryNameAt(int row) const;

    void onNumberTagChanged(int tagId, int value);
    void selectRecipeByNumber(int value);
    void selectDataRecordByNumber(int value);

    // Every live view, in order of construction.
    static QList<RecipeView *> recipeViews;
    static void selectFromTagValue(int tagId, int value);
    static void refreshDataRecordLists(int recipe, int record, bool added);

    void printRecipe();
    void startPrintRecipeData(QStringList args);
    void stopPrintRecipeData();
    void makePrintFileName(int page);
    QString lastPrintFile() const { return printFilePath; }
    QTimer *textPrintTimer() const { return printTimer; }

    // How many 500 ms rounds a transfer to the PLC waits for the tags.
    static constexpr int TransferRetries = 20;
    // Tests shorten the rounds; 500 ms otherwise.
    static void setTransferRoundMs(int ms);
    static int transferRoundMs();

public slots:
    void slot_recipeChanged(int index);
    void slot_dataRecordChanged(int index);
    void slot_elementChanged(int idex);
    void slot_helpButtonClicked();
    void slot_newButtonClicked();
    void slot_saveButtonClicked();
    void slot_deleteButtonClicked();
    void slot_deleteDataRecord();
    void slot_saveAsButtonClicked();
    void slot_currentRowChanged(const QModelIndex &current, const QModelIndex &previous);
    void slot_synthronizeButtonClicked();
    void slot_toPlcButtonClicked();
    void slot_fromPlcButtonClicked();
    void slot_transferDataRecord();
    void slot_save();
    void slot_renameButtonClicked();
    void slot_timer_print();
    void slot_setStatusBarInfo();
    void slot_updateRecordList();
    void slot_InputDialogNewDataRecord();
    void slot_InputDialogSaveAs();
    void slot_RenameDialogRename();
    void slot_ConfirmDialog(int answer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildUi();
    void loadRecipeList();
    bool isRecipeSelected();
    void readMaxDataRecordId();
    int lastDataRecordNumber();
    void startPlcTransfer(bool toPlc);
    void refreshDataRecordList(int recipe, int record, bool added);
    void removeDataRecordItem(int record);
    void loadDataRecordList();
    void dropUnsavedNewRecord();
    void openNameDialog(bool saveAs);
    void renameStep();
    void setStatus(const QString &text, bool repaintNow = false);
    QString recipeName() const;
    QString recordName() const;
    void writeNumberTags(bool recipeToo);
    void writeNumberTag(int tagId, int value);
    void clearSelection();
    static QString translated(const QString &text);

public:
    QLabel *labelRecipeName = nullptr;
    QLabel *labelRecipeNumber = nullptr;
    QLabel *labelDataRecordName = nullptr;
    QLabel *labelDataRecordNumber = nullptr;
    QLabel *labelElementName = nullptr;
    QLabel *labelElementNumber = nullptr;
    ComboBox *recipeNameComboBox = nullptr;
    ComboBox *dataRecordNameComboBox = nullptr;
    ComboBox *elementNameComboBox = nullptr;
    // The items of the recipe and data record lists.
    PagedListModel *recipeItems = nullptr;
    PagedListModel *dataRecordItems = nullptr;
    QLineEdit *recipeNumberEdit = nullptr;
    QLineEdit *dataRecordNumberEdit = nullptr;
    QLineEdit *elementNumberEdit = nullptr;
    QAbstractItemView *entryView = nullptr;
    RecipeTable *recipeTable = nullptr;
    RecipeList *recipeList = nullptr;
    EntryTableModel *entryModel = nullptr;
    PushButton *helpButton = nullptr;
    PushButton *newButton = nullptr;
    PushButton *saveButton = nullptr;
    PushButton *saveAsButton = nullptr;
    PushButton *deleteButton = nullptr;
    PushButton *synchronizeButton = nullptr;
    PushButton *toPlcButton = nullptr;
    PushButton *fromPlcButton = nullptr;
    PushButton *renameButton = nullptr;
    QLineEdit *statusBar = nullptr;
    QStackedLayout *viewStack = nullptr;
    InputDialog *inputDialog = nullptr;
    ConfirmDialog *confirmDialog = nullptr;
    RenameDialog *renameDialog = nullptr;

private:
    int recipeId = -1;
    int recipeTagId = -1;
    int dataRecordTagId = -1;
    int authorizationId = -1;
    QBitArray buttonStatus;
    QHash<int, PushButton *> buttonMap;
    bool showRecipe = true;
    bool editable = true;
    bool showTable = true;
    bool editorOpen = false;
    bool display = false;
    bool useTable = true;
    bool showStatusBar = true;
    QString printFilePath;
    QStringList printLines;
    QTimer *printTimer = nullptr;
    int printBlock = 0;
    int printTagId = -1;
    bool newRecordPending = false;
    int lastDataRecordId = 0;
    bool lastDataRecordRead = false;
    int previousRecipeId = -1;
    QStringList recipeItemTexts;
    QStringList dataRecordItemTexts;
    QStringList entryNameTexts;
    QStringList labelTexts;
    QStringList elementItemTexts;
    QString helpText;
    bool interactive = true;
    bool transferToPlc = false;
    bool helpForEntry = false;
    int transferRounds = 0;
    QList<QPair<int, int>> ownWrites;
};
