/*
 * Lets the operator pick a recipe and a data record, edit the values and store, rename, delete,
 * print or exchange them with the PLC. The two boxes choose, the entry model loads and stores, and
 * the table and the list are two views of that one model. The number edits hold the selection that
 * the operations work on, and an empty one means nothing is selected. The interactive flag
 * separates the operator's choices from those made by a tag or a property, which skip the
 * permission test and are not echoed to the tags. Questions set a mode on the shared confirm
 * dialog, and slot_ConfirmDialog carries on from there.
 */
#include "RecipeView.h"

#include "ComboBox.h"
#include "ConfirmDialog.h"
#include "EntryDelegate.h"
#include "EntryTableModel.h"
#include "InputDialog.h"
#include "MonoPngWriter.h"
#include "PagedListModel.h"
#include "PushButton.h"
#include "RecipeAdmin.h"
#include "RecipeList.h"
#include "RecipeTable.h"
#include "RenameDialog.h"
#include "ScreenReading.h"
#include "TagApi.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QSqlQuery>
#include <QStackedLayout>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

// The views that can be reached from static functions. A view enters at the end of buildUi and
// leaves in its destructor, so an entry is a built and living view.
QList<RecipeView *> RecipeView::recipeViews;

namespace {
const QString CRLF = QStringLiteral("\r\n");

QString tx(const char *text)
{
    // Uses the same context as RecipeView::translated, so fixed texts and names from the database
    // share one set of translations.
    return QCoreApplication::translate("RecipeView", text);
}

// The administration reaches the views and asks its questions through hooks.
void installRecipeHooks()
{
    // The hooks belong to the whole process, so the first view installs them for all. They capture
    // no view and go through the static list instead, and so stay usable after that first view is
    // gone.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RecipeAdmin::setSelectHook([](int tagId, const QVariant &value) {
        RecipeView::selectFromTagValue(tagId, value.toInt());
    });
    RecipeAdmin::setRefreshHook([](int recipe, int record, bool added) {
        RecipeView::refreshDataRecordLists(recipe, record, added);
    });
    // exec waits for the answer, because the administration needs a yes or no as the return value.
    RecipeAdmin::setConfirmHook([](const QString &question) {
        ConfirmDialog dialog(question, false);
        return dialog.exec() == QDialog::Accepted;
    });
    // An object that is not a RecipeView puts no limit on editing.
    EntryDelegate::setEditAllowed([](QObject *view) {
        auto *v = qobject_cast<RecipeView *>(view);
        return !v || v->isEditAllowed();
    });
}

int numberOf(const QLineEdit *edit)
{
    // Empty text gives 0. Callers use this: 0 is below 1 for a rename and never above the last
    // stored number.
    return edit->text().toInt();
}
} // namespace

RecipeView::RecipeView(QWidget *parent)
    : QWidget(parent)
{
    installRecipeHooks();
    // The bits are the keys that makeButton is given. The five set here are the buttons that
    // buildUi leaves visible; 0, 3, 5 and 8 are hidden there. The array is set directly and shows
    // or hides nothing, so the two places must be changed together.
    buttonStatus = QBitArray(9);
    for (int bit : {1, 2, 4, 6, 7})
        buttonStatus.setBit(bit);
    buildUi();
    // Has to follow buildUi, since findChildren returns only the children that exist by now. The
    // three dialogs are created without this view as parent and are not reached.
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

// Leaves the list first, so that no static call finds a view half taken down. The dialogs have no
// parent to delete them, so they are deleted here; the other widgets go with the view.
RecipeView::~RecipeView()
{
    recipeViews.removeAll(this);
    delete inputDialog;
    delete confirmDialog;
    delete renameDialog;
}

void RecipeView::buildUi()
{
    labelRecipeName = new QLabel(QStringLiteral("Recipe name:"), this);
    labelRecipeNumber = new QLabel(QStringLiteral("Number:"), this);
    labelDataRecordName = new QLabel(QStringLiteral("Data record name:"), this);
    labelDataRecordNumber = new QLabel(QStringLiteral("Number:"), this);
    labelElementName = new QLabel(QStringLiteral("Element name:"), this);
    labelElementNumber = new QLabel(QStringLiteral("Number:"), this);
    recipeNameComboBox = new ComboBox(this);
    recipeNameComboBox->setObjectName(QStringLiteral("recipeNameComboBox"));
    dataRecordNameComboBox = new ComboBox(this);
    dataRecordNameComboBox->setObjectName(QStringLiteral("dataRecordNameComboBox"));
    elementNameComboBox = new ComboBox(this);
    elementNameComboBox->setObjectName(QStringLiteral("elementNameComboBox"));
    recipeNumberEdit = new QLineEdit(this);
    dataRecordNumberEdit = new QLineEdit(this);
    elementNumberEdit = new QLineEdit(this);
    for (QLineEdit *e : {recipeNumberEdit, dataRecordNumberEdit, elementNumberEdit}) {
        e->setReadOnly(true);
        e->setEnabled(false);
    }
    // The element controls are created and filled like the others, but they are hidden and not
    // added to the grid below.
    for (QWidget *w : {static_cast<QWidget *>(labelElementName), static_cast<QWidget *>(elementNameComboBox),
                       static_cast<QWidget *>(labelElementNumber), static_cast<QWidget *>(elementNumberEdit)})
        w->hide();

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(labelRecipeName, 0, 0);
    grid->addWidget(recipeNameComboBox, 0, 1);
    grid->addWidget(labelRecipeNumber, 0, 2);
    grid->addWidget(recipeNumberEdit, 0, 3);
    grid->addWidget(labelDataRecordName, 1, 0);
    grid->addWidget(dataRecordNameComboBox, 1, 1);
    grid->addWidget(labelDataRecordNumber, 1, 2);
    grid->addWidget(dataRecordNumberEdit, 1, 3);
    // Of the 12 stretch parts the name boxes get 8, two thirds of the spare width.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 8);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(3, 1);
    // The recipes and data records are read a page at a time: a scene's
    // database of any size shows its first screen after one page.
    recipeItems = new PagedListModel(this);
    dataRecordItems = new PagedListModel(this);
    recipeItems->setTextOf(&RecipeView::translated);
    dataRecordItems->setTextOf(&RecipeView::translated);
    recipeNameComboBox->setModel(recipeItems);
    dataRecordNameComboBox->setModel(dataRecordItems);
    for (ComboBox *box : {recipeNameComboBox, dataRecordNameComboBox, elementNameComboBox}) {
        box->installEventFilter(this);
        // Laid out by one row, not by measuring every name.
        if (auto *list = qobject_cast<QListView *>(box->view()))
            list->setUniformItemSizes(true);
    }
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(grid);

    recipeTable = new RecipeTable(this);
    recipeList = new RecipeList(this);
    viewStack = new QStackedLayout;
    // The order counts: the table becomes page 0 of the stack and the list page 1, and setUseTable
    // switches by these numbers.
    for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(recipeTable),
                                 static_cast<QAbstractItemView *>(recipeList)}) {
        v->setTabKeyNavigation(false);
        v->installEventFilter(this);
        viewStack->addWidget(v);
    }
    entryView = recipeTable;
    recipeTable->verticalHeader()->hide();

    // The bit is both the key in buttonMap and the button's place in buttonStatus. A further
    // button needs a bit of its own, and the array of nine in the constructor has to grow with it.
    auto makeButton = [this](int bit, QStyle::StandardPixmap icon) {
        auto *b = new PushButton(this);
        b->setFixedSize(48, 48);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(20, 20));
        buttonMap.insert(bit, b);
        return b;
    };
    helpButton = makeButton(0, QStyle::SP_MessageBoxQuestion);
    newButton = makeButton(1, QStyle::SP_FileIcon);
    saveButton = makeButton(2, QStyle::SP_DialogSaveButton);
    saveAsButton = makeButton(3, QStyle::SP_DriveFDIcon);
    deleteButton = makeButton(4, QStyle::SP_TrashIcon);
    synchronizeButton = makeButton(5, QStyle::SP_BrowserReload);
    toPlcButton = makeButton(6, QStyle::SP_ArrowRight);
    fromPlcButton = makeButton(7, QStyle::SP_ArrowLeft);
    renameButton = makeButton(8, QStyle::SP_FileDialogDetailedView);
    renameButton->setIcon(QIcon(QStringLiteral(":/images/rename.png")));
    auto *buttons = new QHBoxLayout;
    for (PushButton *b : {helpButton, newButton, saveButton, deleteButton, synchronizeButton, renameButton})
        buttons->addWidget(b);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (PushButton *b : {saveAsButton, fromPlcButton, toPlcButton})
        buttons->addWidget(b);

    // More than a display: startPlcTransfer reads this text back to see whether a transfer is
    // still running.
    statusBar = new QLineEdit(this);
    statusBar->setReadOnly(true);
    statusBar->setEnabled(false);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(viewStack);
    main->addLayout(buttons);
    main->addWidget(statusBar);
    for (PushButton *b : {renameButton, helpButton, synchronizeButton, saveAsButton})
        b->hide();

    printTimer = new QTimer(this);

    // The dialogs are made once, hidden, and shown again for each use. openNameDialog exchanges
    // the slot behind this one's OK, since New and Save as share it.
    inputDialog = new InputDialog(tx("New data record"));
    connect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogNewDataRecord,
            Qt::UniqueConnection);
    confirmDialog = new ConfirmDialog(tx("New data record"), true);
    connect(confirmDialog, &ConfirmDialog::clickOK, this, &RecipeView::slot_ConfirmDialog);
    renameDialog = new RenameDialog(tx("Rename"), 0);
    connect(renameDialog, &RenameDialog::clickOK, this, &RecipeView::slot_RenameDialogRename);
    inputDialog->hide();
    confirmDialog->hide();
    renameDialog->hide();

    // activated comes only from a choice by the user, not from setCurrentIndex. The code below can
    // therefore move a box without loading anything, and calls the slot itself where a load is
    // wanted.
    connect(recipeNameComboBox, QOverload<int>::of(&QComboBox::activated), this, &RecipeView::slot_recipeChanged);
    connect(dataRecordNameComboBox, QOverload<int>::of(&QComboBox::activated), this,
            &RecipeView::slot_dataRecordChanged);
    connect(elementNameComboBox, QOverload<int>::of(&QComboBox::activated), this, &RecipeView::slot_elementChanged);
    connect(helpButton, &QPushButton::clicked, this, &RecipeView::slot_helpButtonClicked);
    connect(newButton, &QPushButton::clicked, this, &RecipeView::slot_newButtonClicked);
    connect(saveButton, &QPushButton::clicked, this, &RecipeView::slot_saveButtonClicked);
    connect(saveAsButton, &QPushButton::clicked, this, &RecipeView::slot_saveAsButtonClicked);
    connect(deleteButton, &QPushButton::clicked, this, &RecipeView::slot_deleteButtonClicked);
    connect(synchronizeButton, &QPushButton::clicked, this, &RecipeView::slot_synthronizeButtonClicked);
    connect(toPlcButton, &QPushButton::clicked, this, &RecipeView::slot_toPlcButtonClicked);
    connect(fromPlcButton, &QPushButton::clicked, this, &RecipeView::slot_fromPlcButtonClicked);
    connect(renameButton, &QPushButton::clicked, this, &RecipeView::slot_renameButtonClicked);
    connect(printTimer, &QTimer::timeout, this, &RecipeView::slot_timer_print);
    connect(dataRecordNameComboBox, &ComboBox::showPop, this, &RecipeView::slot_updateRecordList,
            Qt::UniqueConnection);

    entryModel = new EntryTableModel(this);
    recipeTable->setModel(entryModel);
    recipeList->setModel(entryModel);
    // The selection model is created by setModel, so these connections must come after it; made
    // earlier, they would not belong to the model in use.
    connect(recipeTable->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RecipeView::slot_currentRowChanged);
    connect(recipeList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RecipeView::slot_currentRowChanged);
    connect(entryModel, &EntryTableModel::isReadingRecord, this, &RecipeView::slot_setStatusBarInfo);

    recipeTable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the name and value columns are shown. The hidden ones still carry data: column 8 is the
    // entry's help text, which slot_helpButtonClicked reads.
    for (int c = 2; c <= 8; ++c)
        recipeTable->setColumnHidden(c, true);
    recipeList->setModelColumn(1);
    auto *delegate = new EntryDelegate(entryModel, this);
    recipeTable->setItemDelegate(delegate);
    recipeList->setItemDelegate(delegate);

    // Together with the boxes and the two entry views, these report where the focus was before a
    // click on Help; see the end of eventFilter.
    for (PushButton *b : {helpButton, newButton, saveButton, saveAsButton, deleteButton, synchronizeButton,
                          toPlcButton, fromPlcButton})
        b->installEventFilter(this);

    // Entered last, when the boxes, the model and the dialogs exist, because a tag value may be
    // handed to a listed view.
    recipeViews.append(this);
    interactive = true;
    editorOpen = false;
    helpForEntry = false;
    previousRecipeId = -1;

    entryModel->setHeaderData(0, Qt::Horizontal, QStringLiteral("Entry name"), Qt::EditRole);
    entryModel->setHeaderData(1, Qt::Horizontal, QStringLiteral("Value"), Qt::EditRole);
}

QString RecipeView::translated(const QString &text)
{
    // The text itself is the key. Where there is no translation, translate gives the same text
    // back, so names without one show as they are.
    return QCoreApplication::translate("RecipeView", text.toUtf8().constData());
}

void RecipeView::setStatus(const QString &text, bool repaintNow)
{
    statusBar->setText(text);
    // repaint draws at once. The loads that follow keep the event loop busy, and with setText
    // alone the message would appear only after they are done.
    if (repaintNow)
        statusBar->repaint();
}

// Properties

void RecipeView::setRecipeTagId(int id)
{
    recipeTagId = id;
    addRecipeNotifyTag(id);
    // setRecipeId skips its write while no tag is set, so a recipe chosen earlier is written here.
    // The two properties can thus be set in either order.
    if (recipeId != -1)
        writeNumberTag(recipeTagId, recipeId);
}

void RecipeView::setDataRecordTagId(int id)
{
    dataRecordTagId = id;
    addRecipeNotifyTag(id);
}

void RecipeView::setButtonStatus(const QBitArray &status)
{
    buttonStatus = status;
    // A bit without a button is passed over, and buttons beyond the end of a shorter array keep
    // their state.
    for (int i = 0; i < status.size(); ++i) {
        PushButton *b = buttonMap.value(i);
        if (b)
            b->setVisible(status.testBit(i));
    }
}

void RecipeView::setShowRecipe(bool show)
{
    showRecipe = show;
    for (QWidget *w : {static_cast<QWidget *>(recipeNameComboBox), static_cast<QWidget *>(recipeNumberEdit),
                       static_cast<QWidget *>(labelRecipeName), static_cast<QWidget *>(labelRecipeNumber)})
        w->setVisible(show);
}

void RecipeView::setEditable(bool on)
{
    editable = on;
    if (!on)
        entryModel->setEditable(true);
}

void RecipeView::setShowTable(bool show)
{
    showTable = show;
    entryView->setVisible(show);
}

void RecipeView::setShowStatusBar(bool show)
{
    showStatusBar = show;
    statusBar->setVisible(show);
}

QString RecipeView::getRecipeNameLabel() const { return labelRecipeName->text(); }
void RecipeView::setRecipeNameLabel(const QString &text) { labelRecipeName->setText(text); }
QString RecipeView::getRecipeNumberLabel() const { return labelRecipeNumber->text(); }
void RecipeView::setRecipeNumberLabel(const QString &text) { labelRecipeNumber->setText(text); }
QString RecipeView::getDataRecordNameLabel() const { return labelDataRecordName->text(); }
void RecipeView::setDataRecordNameLabel(const QString &text) { labelDataRecordName->setText(text); }
QString RecipeView::getDataRecordNumberLabel() const { return labelDataRecordNumber->text(); }
void RecipeView::setDataRecordNumberLabel(const QString &text) { labelDataRecordNumber->setText(text); }

QString RecipeView::getEntryNameLabel() const
{
    return entryView->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
}

void RecipeView::setEntryNameLabel(const QString &text)
{
    entryView->model()->setHeaderData(0, Qt::Horizontal, text, Qt::EditRole);
}

QString RecipeView::getValueLabel() const
{
    return entryView->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
}

void RecipeView::setValueLabel(const QString &text)
{
    entryView->model()->setHeaderData(1, Qt::Horizontal, text, Qt::EditRole);
}

void RecipeView::setUseTable(bool on)
{
    if (on == useTable)
        return;
    useTable = on;
    viewStack->setCurrentIndex(on ? 0 : 1);
    // Must follow the stack: key handling, the header labels and help all work on entryView. The
    // entries need no reload, since both views share the model.
    entryView = on ? static_cast<QAbstractItemView *>(recipeTable) : static_cast<QAbstractItemView *>(recipeList);
}

void RecipeView::setRecipeId(int id)
{
    recipeId = id;
    // -1 stands for no fixed recipe; the selection and the box stay as they are.
    if (id == -1)
        return;
    // The box knows only the rows read so far, so the row with this number is asked for before
    // findData looks for it.
    recipeItems->fetchNumber(id);
    const int index = recipeNameComboBox->findData(id, Qt::UserRole, Qt::MatchExactly);
    if (index == -1) {
        clearSelection();
    } else {
        // Selected by a property, not by the operator: the permission test and the tag writes
        // inside the slot are skipped. The flag must be set back, or the view would stay open to
        // everyone.
        interactive = false;
        slot_recipeChanged(index);
        interactive = true;
    }
    // Written here because the slot did not. If the number was not found, clearSelection has
    // emptied the edit and the tag gets 0.
    if (recipeTagId != -1)
        writeNumberTag(recipeTagId, numberOf(recipeNumberEdit));
    // The slot works from the index it is given and does not move the box, so this is done
    // afterwards. The box is then locked, since the recipe is fixed.
    recipeNameComboBox->setCurrentIndex(index);
    recipeNameComboBox->setEnabled(false);
}

void RecipeView::setDisplay(bool on)
{
    display = on;
    if (!on || recipeNumberEdit->text().isEmpty())
        return;
    // The tags of the recipe's elements are read as one group under the recipe's number.
    // slot_recipeChanged removes the group by the same number when another recipe is chosen.
    QList<int> tags;
    entryModel->elementTagIds(&tags);
    addReadGroup(recipeId, tags);
    if (dataRecordNameComboBox->currentText().isEmpty())
        return;
    // Name and number are noted before the reload, because afterwards the box no longer has to
    // show this record.
    const QString text = dataRecordNameComboBox->currentText();
    const int record = dataRecordNameComboBox->currentData().toInt();
    loadDataRecordList();
    // The record by its number, else one of the name it had.
    int index = -1;
    if (dataRecordItems->fetchNumber(record))
        index = dataRecordNameComboBox->findData(record, Qt::UserRole, Qt::MatchExactly);
    else if (dataRecordItems->fetchName(text))
        index = dataRecordNameComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index != -1) {
        dataRecordNameComboBox->setCurrentIndex(index);
        slot_dataRecordChanged(index);
    }
}

// Selection

void RecipeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (entryView == recipeTable) {
        recipeTable->setColumnWidth(0, width() / 2 - 20);
        recipeTable->setColumnWidth(1, width() / 2 - 20);
    }
    // The recipes are read when the view is first shown, not when it is built. While the box is
    // still empty, each further show tries again.
    if (recipeNameComboBox->count() == 0)
        loadRecipeList();
}

void RecipeView::loadRecipeList()
{
    // Keeping to numbers above 0 leaves 0 and -1 free for their meanings here: nothing selected in
    // a tag, and no recipe set.
    if (!recipeItems->load(QStringLiteral("RecipeList"), QStringLiteral("Id > 0")))
        return;
    recipeNameComboBox->setCurrentIndex(-1);
}

void RecipeView::loadDataRecordList()
{
    dataRecordItems->load(QStringLiteral("DataRecords%1").arg(recipeId));
}

bool RecipeView::isAuthorized()
{
    // -1 means that no authorization was asked for, so everyone may operate the view.
    if (authorizationId == -1)
        return true;
    return hasAuthorization(authorizationId);
}

void RecipeView::writeNumberTag(int tagId, int value)
{
    // The tag service hands every stored value of a number tag back to all
    // views; the echo of this view's own write must not select again.
    if (setTagValue(tagId, value) && RecipeAdmin::state().instance)
        ownWrites.append(qMakePair(tagId, value));
}

void RecipeView::writeNumberTags(bool recipeToo)
{
    // Only the operator's own choices go back to the tags: a selection that
    // came from a tag or a property must not overwrite the PLC's numbers.
    if (!interactive)
        return;
    if (recipeToo && recipeTagId != -1)
        writeNumberTag(recipeTagId, recipeId);
    // A newly chosen recipe has no record selected yet, and 0 tells the PLC so.
    if (dataRecordTagId != -1)
        writeNumberTag(dataRecordTagId, 0);
}

void RecipeView::slot_recipeChanged(int index)
{
    // The box has already moved to the refused row, so it is emptied; the loaded recipe, its
    // number and its entries stay.
    if (interactive && !isAuthorized()) {
        recipeNameComboBox->setCurrentIndex(-1);
        return;
    }
    // Must run before recipeId changes. Saving compares the record number with the largest one in
    // the table named by recipeId and takes the recipe from recipeNumberEdit, and both still mean
    // the old recipe here.
    askSaveChanges();
    previousRecipeId = recipeId;
    recipeId = recipeNameComboBox->itemData(index, Qt::UserRole).toInt();
    const int element = elementNameComboBox->currentData().toInt();
    Q_UNUSED(element) // the landed model loads every element of the recipe
    recipeNumberEdit->setText(QString::number(recipeId));
    setStatus(tx("Loading the data..."), true);
    // The old recipe's tags need not be read any longer; -1 means there was no recipe before.
    if (previousRecipeId != -1)
        removeReadGroup(previousRecipeId);
    // The element list. Finding a recipe's elements looks at every row of
    // the table, so the list comes from the entry model's reading of them
    // where there is one.
    const auto listElements = [this](bool read) {
        // read tells whether the entry model has read this recipe. If not, its names would belong
        // to another one and the query is used; if that fails too, the list stays as it was.
        QList<QPair<int, QString>> elements = entryModel->elementNames();
        if (!read) {
            QSqlQuery q;
            if (!q.exec(QStringLiteral("select Id,DisplayName from Elements where RecipeId = %1").arg(recipeId)))
                return;
            elements.clear();
            while (q.next())
                elements << qMakePair(q.value(0).toInt(), q.value(1).toString());
        }
        elementNameComboBox->clear();
        // The blank first row carries -1 and stands for no particular element.
        elementNameComboBox->insertItem(0, QString(), -1);
        for (const auto &e : qAsConst(elements))
            elementNameComboBox->addItem(e.second, e.first);
        elementNameComboBox->setCurrentIndex(-1);
    };
    // Without the records the entries are not loaded either, but the elements are still listed by
    // the query.
    if (!dataRecordItems->load(QStringLiteral("DataRecords%1").arg(recipeId))) {
        listElements(false);
        setStatus(tx("Error"));
        return;
    }
    // The largest number of the table, read when first compared: rows need
    // not come in number order, so it costs a look at every row.
    lastDataRecordId = 0;
    lastDataRecordRead = false;
    dataRecordNameComboBox->setCurrentIndex(-1);
    dataRecordNumberEdit->clear();
    const bool loaded = entryModel->loadRecipe(recipeId);
    listElements(loaded);
    if (!loaded) {
        setStatus(tx("Error"));
        return;
    }
    // Reached only after a full load, so a recipe that could not be read is not reported to the
    // PLC.
    writeNumberTags(true);
    setStatus(tx("The recipe is read"));
    // These lists keep the untranslated texts of the former recipe. Emptied, they are collected
    // anew by changeEvent, and the posted event makes that happen once this slot has returned.
    dataRecordItemTexts.clear();
    entryNameTexts.clear();
    elementItemTexts.clear();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LanguageChange));
}

void RecipeView::slot_dataRecordChanged(int index)
{
    if (interactive && !isAuthorized()) {
        dataRecordNameComboBox->setCurrentIndex(-1);
        return;
    }
    // The box already shows the new record, but dataRecordNumberEdit still holds the old one. The
    // question and the save go by that number, so the edits land in the record they were made in.
    askSaveChanges();
    const QString record = dataRecordNameComboBox->itemData(index, Qt::UserRole).toString();
    dataRecordNumberEdit->setText(record);
    setStatus(tx("Loading the data..."), true);
    // The number edit is set before this, so a failed read leaves the new number there together
    // with the error message.
    if (!entryModel->loadDataRecordValues(recipeNumberEdit->text(), record)) {
        setStatus(tx("Error"));
        return;
    }
    // A record chosen through the tag is not written back to it.
    if (dataRecordTagId != -1 && interactive)
        writeNumberTag(dataRecordTagId, record.toInt());
    setStatus(tx("The data record is read"));
}

void RecipeView::slot_elementChanged(int idex)
{
    if (interactive && !isAuthorized())
        elementNameComboBox->setCurrentIndex(-1);
    const int element = elementNameComboBox->itemData(idex, Qt::UserRole).toInt();
    elementNumberEdit->setText(QString::number(element));
    setStatus(tx("Loading the data..."), true);
    const QString record = dataRecordNameComboBox->currentData().toString();
    if (entryModel->loadRecipe(recipeId) && entryModel->loadDataRecordValues(recipeNumberEdit->text(), record)) {
        writeNumberTags(true);
        setStatus(tx("The recipe is read"));
        dataRecordItemTexts.clear();
        entryNameTexts.clear();
        QCoreApplication::postEvent(this, new QEvent(QEvent::LanguageChange));
    } else {
        setStatus(tx("Error"));
    }
}

void RecipeView::clearSelection()
{
    recipeNameComboBox->setCurrentIndex(-1);
    dataRecordNameComboBox->setCurrentIndex(-1);
    // The empty number edits are what isRecipeSelected and the button slots test, so from here on
    // they refuse to work.
    recipeNumberEdit->clear();
    dataRecordNumberEdit->clear();
    entryModel->setRowCount(0);
    if (dataRecordTagId != -1)
        writeNumberTag(dataRecordTagId, 0);
}

void RecipeView::selectFromTagValue(int tagId, int value)
{
    // Selecting a recipe can open a question with its own event loop, in which views may come and
    // go. The copy keeps the loop valid, and the membership test skips views destroyed meanwhile.
    const QList<RecipeView *> views = recipeViews;
    for (RecipeView *v : views) {
        if (recipeViews.contains(v))
            v->onNumberTagChanged(tagId, value);
    }
}

void RecipeView::onNumberTagChanged(int tagId, int value)
{
    if (recipeTagId == -1 && dataRecordTagId == -1)
        return;
    // One entry cancels one echo. After writing 5 to tag 12 the pair (12, 5) is waiting; the first
    // change to 5 is swallowed and removes it, and the next one selects as usual.
    if (ownWrites.removeOne(qMakePair(tagId, value)))
        return;
    // One tag may serve both purposes. Its value then picks the recipe first and the record of the
    // same number after that, since the records depend on the recipe.
    if (tagId == recipeTagId) {
        selectRecipeByNumber(value);
        if (recipeTagId == dataRecordTagId)
            selectDataRecordByNumber(value);
    } else if (tagId == dataRecordTagId) {
        selectDataRecordByNumber(value);
    }
}

void RecipeView::selectRecipeByNumber(int value)
{
    recipeItems->fetchNumber(value);
    const int index = recipeNameComboBox->findData(value, Qt::UserRole, Qt::MatchExactly);
    // An unknown number empties the whole view, so that it does not go on showing a recipe the PLC
    // did not ask for.
    if (index == -1) {
        clearSelection();
        return;
    }
    // Same sequence as in setRecipeId, but the box stays enabled and nothing is written to the
    // recipe tag.
    interactive = false;
    slot_recipeChanged(index);
    interactive = true;
    recipeNameComboBox->setCurrentIndex(index);
}

void RecipeView::selectDataRecordByNumber(int value)
{
    // The record numbers mean something only within a recipe, so without one the value is ignored.
    if (recipeNumberEdit->text().isEmpty())
        return;
    dataRecordItems->fetchNumber(value);
    const int index = dataRecordNameComboBox->findData(value, Qt::UserRole, Qt::MatchExactly);
    // Also the way for 0, which other views write for no record. The recipe stays, and its entries
    // show their default values.
    if (index == -1) {
        dataRecordNameComboBox->setCurrentIndex(-1);
        dataRecordNumberEdit->clear();
        entryModel->loadDefaultValues();
        return;
    }
    interactive = false;
    slot_dataRecordChanged(index);
    interactive = true;
    dataRecordNameComboBox->setCurrentIndex(index);
}

void RecipeView::slot_currentRowChanged(const QModelIndex &current, const QModelIndex &)
{
    // Moving to another row ends the editing of the last one, so the next Return opens an editor
    // again.
    editorOpen = false;
    // The grid shows values only, so the name of the current entry goes to the status line.
    if (entryView == recipeList)
        setStatus(entryNameAt(current.row()));
}

QString RecipeView::entryNameAt(int row) const
{
    if (!entryView->model())
        return QString();
    return entryView->model()->index(row, 0).data(Qt::DisplayRole).toString();
}

bool RecipeView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->inherits("QAbstractItemView")) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return works as a switch. The first press opens the editor. On the second, row -1 gives
        // an invalid index; leaving the cell makes the view take over and close the editor, and
        // returning to it keeps the place. The row change also resets editorOpen.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QModelIndex current = entryView->currentIndex();
            if (!editorOpen) {
                entryView->edit(current);
                editorOpen = true;
            } else {
                entryView->setCurrentIndex(current.sibling(-1, current.column()));
                entryView->setCurrentIndex(current);
            }
            return QWidget::eventFilter(watched, event);
        }
        // Another key counts as the start of typing into the cell, so the next Return finishes the
        // input instead of opening an editor.
        editorOpen = true;
        // Home and End go to the value of the first and last entry. Returning true keeps the key
        // from the view, whose own handling would move along the row or elsewhere.
        if (key->key() == Qt::Key_Home) {
            const QModelIndex current = entryView->currentIndex();
            entryView->setCurrentIndex(current.model() ? current.model()->index(0, 1) : QModelIndex());
            return true;
        }
        if (key->key() == Qt::Key_End && entryView->model()) {
            QAbstractItemModel *m = entryView->model();
            entryView->setCurrentIndex(m->index(m->rowCount() - 1, 1));
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // A click on Help takes the focus away from the control used before. If that was an entry
    // view, the help is for the entry, otherwise for the recipe. Without a visible button there is
    // nothing to remember.
    if (event->type() == QEvent::FocusOut && helpButton->isVisible())
        helpForEntry = watched->inherits("QAbstractItemView");
    return QWidget::eventFilter(watched, event);
}

void RecipeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (entryView == recipeTable) {
        // The columns follow the view's width: at 600 pixels each gets 272.
        recipeTable->setColumnWidth(0, width() / 2 - 28);
        recipeTable->setColumnWidth(1, width() / 2 - 28);
    }
}

void RecipeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        QAbstractItemModel *m = entryView->model();
        // The texts are kept from the first language change on. They are the keys for translating,
        // and a label already translated would not be found again. Places 0 to 5 are the labels, 6
        // and 7 the two headers.
        if (labelTexts.isEmpty()) {
            labelTexts << labelRecipeName->text() << labelRecipeNumber->text() << labelDataRecordName->text()
                       << labelDataRecordNumber->text() << labelElementName->text() << labelElementNumber->text()
                       << m->headerData(0, Qt::Horizontal).toString() << m->headerData(1, Qt::Horizontal).toString();
        }
        const QList<QLabel *> labels = {labelRecipeName,     labelRecipeNumber, labelDataRecordName,
                                        labelDataRecordNumber, labelElementName, labelElementNumber};
        for (int i = 0; i < labels.size(); ++i)
            labels.at(i)->setText(translated(labelTexts.at(i)));
        m->setHeaderData(0, Qt::Horizontal, translated(labelTexts.at(6)), Qt::EditRole);
        m->setHeaderData(1, Qt::Horizontal, translated(labelTexts.at(7)), Qt::EditRole);
        auto refill = [](QStringList &texts, ComboBox *box) {
            // Another number of rows means that the list has changed since, for example by a
            // further page, so the kept texts no longer match row by row and are collected again.
            if (texts.size() != box->count())
                texts.clear();
            if (texts.isEmpty()) {
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
            }
            for (int i = 0; i < texts.size(); ++i)
                box->setItemText(i, translated(texts.at(i)));
        };
        refill(recipeItemTexts, recipeNameComboBox);
        refill(dataRecordItemTexts, dataRecordNameComboBox);
        refill(elementItemTexts, elementNameComboBox);
        if (entryNameTexts.isEmpty()) {
            for (int r = 0; r < entryModel->rowCount(); ++r)
                entryNameTexts << entryModel->index(r, 0).data(Qt::DisplayRole).toString();
        }
        for (int r = 0; r < entryModel->rowCount() && r < entryNameTexts.size(); ++r) {
            const QString &name = entryNameTexts.at(r);
            // The part from the first bracket on is not translated: for "Speed[3]" only "Speed" is
            // looked up and "[3]" is put back behind it.
            const int bracket = name.indexOf(QLatin1Char('['));
            const QString text = bracket < 0 ? translated(name) : translated(name.left(bracket)) + name.mid(bracket);
            entryModel->setData(entryModel->index(r, 0), text, Qt::EditRole);
        }
        // helpText is kept untranslated, so it can be turned into the new language here.
        statusBar->setText(translated(helpText));
    }
    QWidget::changeEvent(event);
}

// Data-record operations

QString RecipeView::recipeName() const
{
    // Goes by the number edit and not by the box's current row. When a question about unsaved
    // changes names the recipe, the box may already show the next choice.
    const int i = recipeNameComboBox->findData(numberOf(recipeNumberEdit), Qt::UserRole, Qt::MatchExactly);
    return i < 0 ? QString() : recipeNameComboBox->itemText(i);
}

QString RecipeView::recordName() const
{
    // Without this test an empty edit would count as number 0 and be looked up.
    if (dataRecordNumberEdit->text().isEmpty())
        return QString();
    const int i = dataRecordNameComboBox->findData(numberOf(dataRecordNumberEdit), Qt::UserRole, Qt::MatchExactly);
    return i < 0 ? QString() : dataRecordNameComboBox->itemText(i);
}

bool RecipeView::isRecipeSelected()
{
    if (!recipeNumberEdit->text().isEmpty())
        return true;
    setStatus(tx("Command now not possible!"));
    return false;
}

bool RecipeView::isEditAllowed()
{
    // Asked by the delegate and by openEntryKeypad before a value is changed. While a tag or a
    // property is selecting, the permission plays no part.
    return interactive ? isAuthorized() : true;
}

void RecipeView::readMaxDataRecordId()
{
    QSqlQuery q;
    // In an empty table max gives null, which becomes 0, so the first record gets number 1. If the
    // query fails the former value stays, and it still counts as read.
    if (q.exec(QStringLiteral("select max(Id) from DataRecords") + QString::number(recipeId)) && q.next())
        lastDataRecordId = q.value(0).toInt();
    lastDataRecordRead = true;
}

int RecipeView::lastDataRecordNumber()
{
    // slot_recipeChanged only marks the number as unread, so merely looking at a recipe does not
    // cost the search. New and Save as call readMaxDataRecordId directly, to count records stored
    // since the last look.
    if (!lastDataRecordRead)
        readMaxDataRecordId();
    return lastDataRecordId;
}

void RecipeView::dropUnsavedNewRecord()
{
    // A number above the largest stored one belongs to a record that New handed out and nobody
    // saved. With 7 as the last stored number, 8 is dropped while 5, or the 0 of an empty edit, is
    // left alone.
    if (numberOf(dataRecordNumberEdit) <= lastDataRecordNumber())
        return;
    if (dataRecordNameComboBox->currentText().isEmpty()) {
        dataRecordNameComboBox->setCurrentIndex(-1);
        dataRecordNumberEdit->clear();
        return;
    }
    // Found by its number: pages read after it was added come after it.
    const int last = dataRecordNameComboBox->findData(numberOf(dataRecordNumberEdit), Qt::UserRole, Qt::MatchExactly);
    if (last < 0)
        return;
    // The operator may already have chosen another record in the box. In that case only the row
    // goes, and the new choice stays.
    const bool wasSelected = dataRecordNameComboBox->currentIndex() == last;
    dataRecordNameComboBox->removeItem(last);
    if (wasSelected) {
        dataRecordNameComboBox->setCurrentIndex(-1);
        dataRecordNumberEdit->clear();
    }
}

void RecipeView::openNameDialog(bool saveAs)
{
    // Both slots are taken off before one is connected, so that OK leads to New or to Save as and
    // not to the one used last time.
    disconnect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogNewDataRecord);
    disconnect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogSaveAs);
    inputDialog->setTitle(saveAs ? tx("Save as") : tx("New data record"));
    inputDialog->clearName();
    if (saveAs)
        connect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogSaveAs, Qt::UniqueConnection);
    else
        connect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogNewDataRecord,
                Qt::UniqueConnection);
    inputDialog->show();
}

void RecipeView::slot_newButtonClicked()
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    // show does not wait, so this call ends here. Mode 4 makes slot_ConfirmDialog save or drop the
    // changes and then open the name dialog.
    if (entryModel->editState() && !dataRecordNumberEdit->text().isEmpty()) {
        confirmDialog->setTitle(tx("Save"));
        confirmDialog->setText(tx("Save ") + recipeName() + tx("'s data record: ") + CRLF + recordName() + tx("?"));
        confirmDialog->mode = 4;
        confirmDialog->show();
        return;
    }
    entryModel->setEditState(false);
    setStatus(tx("Ready"));
    openNameDialog(false);
}

void RecipeView::slot_InputDialogNewDataRecord()
{
    const QString name = inputDialog->name();
    // The paged model is asked and not the box, which may not hold every name yet. A name already
    // used adds nothing.
    if (dataRecordItems->fetchName(name)) {
        setStatus(tx("Data record name already assigned"));
    } else {
        // The largest number is read again, so a record stored meanwhile does not share its number
        // with this one. With 7 in the table the new record is 8. It exists only in the box until
        // slot_save inserts it.
        readMaxDataRecordId();
        const int number = lastDataRecordId + 1;
        dataRecordNameComboBox->addItem(name, number);
        // Tells slot_updateRecordList that this row is not in the table and has to be put back
        // after a reread.
        newRecordPending = true;
        dataRecordNameComboBox->setCurrentIndex(
            dataRecordNameComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        dataRecordNumberEdit->setText(QString::number(number));
        entryModel->loadDefaultValues();
    }
    inputDialog->hide();
}

void RecipeView::slot_saveButtonClicked()
{
    if (dataRecordNumberEdit->text().isEmpty()) {
        setStatus(tx("Command now not possible!"));
        return;
    }
    if (interactive && !isAuthorized())
        return;
    if (!entryModel->editState()) {
        setStatus(tx("Data record saved"));
    } else if (numberOf(dataRecordNumberEdit) > lastDataRecordNumber()) {
        QTimer::singleShot(10, this, &RecipeView::slot_save);
    } else {
        confirmDialog->setTitle(tx("Overwrite"));
        confirmDialog->setText(dataRecordNameComboBox->currentText() + CRLF + tx("exists, overwrite it?"));
        confirmDialog->mode = 1;
        confirmDialog->show();
    }
    newRecordPending = false;
}

void RecipeView::slot_save()
{
    const int n = numberOf(dataRecordNumberEdit);
    const QString recipe = recipeNumberEdit->text();
    const QString record = dataRecordNumberEdit->text();
    bool inserted = false;
    // A new record is first inserted and then filled like an existing one by saveDataRecord below.
    // Raising lastDataRecordId at once makes the next save of the same number an overwrite; if the
    // insert fails, it keeps its value and nothing more is written.
    if (n > lastDataRecordNumber()) {
        if (!entryModel->saveAsDataRecord(recipe, record)) {
            setStatus(tx("Error, action aborted!"));
            return;
        }
        lastDataRecordId = n;
        inserted = true;
    }
    setStatus(tx("Saving the data record..."), true);
    // The name is looked up by number, because the box may already stand on another record when
    // askSaveChanges calls this.
    const int i = dataRecordNameComboBox->findData(n, Qt::UserRole, Qt::MatchExactly);
    const QString name = i < 0 ? QString() : dataRecordNameComboBox->itemText(i);
    setStatus(entryModel->saveDataRecord(recipe, record, name) ? tx("The data record is saved") : tx("Error"));
    // The tag learns of a record only now that it is stored; an overwrite changes no number and
    // needs no write.
    if (inserted && dataRecordTagId != -1 && interactive)
        writeNumberTag(dataRecordTagId, n);
}

void RecipeView::slot_saveAsButtonClicked()
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    openNameDialog(true);
}

void RecipeView::slot_InputDialogSaveAs()
{
    // This use of the dialog is over; openNameDialog connects the slot again for the next one.
    disconnect(inputDialog, &InputDialog::clickOK, this, &RecipeView::slot_InputDialogSaveAs);
    const QString name = inputDialog->name();
    if (!dataRecordItems->fetchName(name)) {
        // A record handed out by New and not stored must not lend its number
        // or its name to this one.
        dropUnsavedNewRecord();
        readMaxDataRecordId();
        const int number = lastDataRecordId + 1;
        dataRecordNameComboBox->addItem(name, number);
        dataRecordNameComboBox->setCurrentIndex(dataRecordNameComboBox->findData(number, Qt::UserRole, Qt::MatchExactly));
        dataRecordNumberEdit->setText(QString::number(number));
        QTimer::singleShot(100, this, &RecipeView::slot_save);
    } else {
        // The name is in use, so its record would be overwritten. Mode 3 reads the name from
        // inputDialog again, which is why hiding the dialog must not clear it.
        confirmDialog->setTitle(tx("Overwrite"));
        confirmDialog->setText(name + tx(" exists, overwrite it?"));
        confirmDialog->mode = 3;
        confirmDialog->show();
    }
    inputDialog->hide();
}

void RecipeView::slot_renameButtonClicked()
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    // As with New, unsaved changes are settled first; mode 5 makes slot_ConfirmDialog go on with
    // renameStep.
    if (entryModel->editState() && !dataRecordNumberEdit->text().isEmpty()) {
        confirmDialog->setTitle(tx("Rename"));
        confirmDialog->setText(tx("Save ") + recipeName() + tx("'s data record:") + CRLF + recordName() + tx("?"));
        confirmDialog->mode = 5;
        confirmDialog->show();
        return;
    }
    entryModel->setEditState(false);
    setStatus(tx("Ready"));
    renameStep();
}

void RecipeView::renameStep()
{
    // An empty edit gives 0, and stored records start at 1, so this catches the case of no
    // selection.
    const int n = numberOf(dataRecordNumberEdit);
    if (n < 1) {
        setStatus(tx("There is no data record selected."));
        return;
    }
    renameDialog->setNumber(n);
    renameDialog->clearName();
    renameDialog->setTitle(tx("Rename"));
    renameDialog->show();
}

void RecipeView::slot_RenameDialogRename()
{
    const QString name = renameDialog->name();
    const int n = numberOf(dataRecordNumberEdit);
    if (n < 1)
        return;
    if (dataRecordItems->fetchName(name)) {
        setStatus(tx("Data record name already assigned"));
    } else {
        const int index = dataRecordNameComboBox->currentIndex();
        QSqlQuery q;
        // A table name cannot be a bound value, so the recipe number, an integer, is put into the
        // text. The name typed by the operator is bound, and quotes in it need no special
        // treatment.
        q.prepare(QStringLiteral("update DataRecords%1 set DisplayName = ? where Id = ?").arg(recipeId));
        q.addBindValue(name);
        q.addBindValue(n);
        if (q.exec()) {
            setStatus(tx("Rename success!"));
            // The box follows only when the table was changed, so it does not show a name that is
            // not stored.
            dataRecordNameComboBox->setItemText(index, name);
        } else {
            setStatus(tx("Rename failed!"));
        }
    }
    renameDialog->hide();
}

void RecipeView::slot_deleteButtonClicked()
{
    if (dataRecordNumberEdit->text().isEmpty()) {
        setStatus(tx("Command now not possible!"));
        return;
    }
    if (interactive && !isAuthorized())
        return;
    confirmDialog->setTitle(tx("Remove"));
    confirmDialog->setText(tx("Be sure to remove ") + recipeNameComboBox->currentText() + tx(":") + CRLF
                           + dataRecordNameComboBox->currentText() + tx("?"));
    // Only asks; the record is deleted by slot_deleteDataRecord after a yes to mode 2.
    confirmDialog->mode = 2;
    confirmDialog->show();
}

void RecipeView::slot_deleteDataRecord()
{
    setStatus(tx("Deleting the data record..."), true);
    // The table comes first: if it refuses, the row and the number stay selected.
    if (!entryModel->deleteDataRecord(recipeNumberEdit->text(), dataRecordNumberEdit->text())) {
        setStatus(tx("Error"));
        return;
    }
    const int index = dataRecordNameComboBox->currentIndex();
    dataRecordNumberEdit->clear();
    dataRecordNameComboBox->removeItem(index);
    // On losing its current row a box moves to a neighbour. Its record has not been loaded, so the
    // box is set to show none.
    dataRecordNameComboBox->setCurrentIndex(-1);
    setStatus(tx("The data record is deleted"));
}

void RecipeView::slot_ConfirmDialog(int answer)
{
    // The mode says which action was waiting: 1 overwrite, 2 delete, 3 save over an existing name,
    // 4 settle changes before New, 5 the same before a rename. A yes comes back as the mode's own
    // number, so in mode 4 the answer 4 saves and 0 does not.
    const int mode = confirmDialog->mode;
    const bool ok = answer == mode && answer != 0;
    switch (mode) {
    case 1:
        if (ok)
            QTimer::singleShot(10, this, &RecipeView::slot_save);
        else
            setStatus(tx("Error, action aborted!"));
        newRecordPending = false;
        break;
    case 2:
        if (ok)
            QTimer::singleShot(10, this, &RecipeView::slot_deleteDataRecord);
        else
            setStatus(tx("Error, action aborted!"));
        break;
    case 3:
        if (ok) {
            // The record with this name may be on a page not yet read, so it is fetched before
            // findText. The number edit then points to it, and slot_save stores the values shown
            // now under that number.
            dataRecordItems->fetchName(inputDialog->name());
            const int i = dataRecordNameComboBox->findText(inputDialog->name(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            dataRecordNameComboBox->setCurrentIndex(i);
            dataRecordNumberEdit->setText(dataRecordNameComboBox->itemData(i).toString());
            QTimer::singleShot(10, this, &RecipeView::slot_save);
        } else {
            setStatus(tx("Error, action aborted!"));
        }
        break;
    case 4:
    case 5:
        // Called directly and not by a timer like the others: the changes must be stored or
        // dropped before the edit state is cleared and the next step begins.
        if (ok)
            slot_save();
        else
            dropUnsavedNewRecord();
        entryModel->setEditState(false);
        setStatus(tx("Ready"));
        if (mode == 4)
            openNameDialog(false);
        else
            renameStep();
        break;
    default:
        break;
    }
    confirmDialog->hide();
}

void RecipeView::askSaveChanges()
{
    if (entryModel->editState() && !dataRecordNumberEdit->text().isEmpty()) {
        // A dialog of its own, run with exec: the callers are about to load other values and need
        // the answer before they go on, which the shared confirmDialog cannot give them.
        ConfirmDialog question(tx("Save ") + recipeName() + tx("'s data record ") + recordName() + tx("?"), false);
        if (question.exec() == QDialog::Accepted)
            slot_save();
        else
            dropUnsavedNewRecord();
    }
    // After either answer nothing is left to save, so the next selection does not ask again.
    newRecordPending = false;
    entryModel->setEditState(false);
}

void RecipeView::slot_updateRecordList()
{
    if (sender() != dataRecordNameComboBox)
        return;
    // Opening the box reads the records again, so changes made elsewhere show up. The text is
    // noted first, because the reread replaces the rows.
    const QString text = dataRecordNameComboBox->currentText();
    if (!dataRecordItems->load(QStringLiteral("DataRecords%1").arg(recipeId)))
        return;
    if (newRecordPending) {
        // The unsaved record is not in the table and is appended again under the next free number:
        // 8 after a last stored 7. Being appended, it is the last row.
        dataRecordNameComboBox->addItem(text, lastDataRecordNumber() + 1);
        dataRecordNameComboBox->setCurrentIndex(dataRecordNameComboBox->count() - 1);
    } else {
        dataRecordItems->fetchName(text);
        dataRecordNameComboBox->setCurrentIndex(
            dataRecordNameComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

void RecipeView::slot_synthronizeButtonClicked()
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    setStatus(entryModel->synchronizeWithTags(numberOf(recipeNumberEdit)) ? tx("Comparison completed")
                                                                          : tx("Error, action aborted!"));
}

void RecipeView::slot_toPlcButtonClicked()
{
    startPlcTransfer(true);
}

void RecipeView::slot_fromPlcButtonClicked()
{
    startPlcTransfer(false);
}

void RecipeView::startPlcTransfer(bool toPlc)
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    // The status text serves as the busy mark: both starting messages end in three dots and the
    // final ones do not. Translations have to keep the dots, and any new way out of a transfer
    // must set a text without them.
    if (statusBar->text().endsWith(QLatin1String("...")))
        return;
    setStatus(toPlc ? tx("Writing the data record to PLC...") : tx("Getting the data record from PLC..."));
    if (!entryModel->isTransferReady(numberOf(recipeNumberEdit))) {
        setStatus(tx("Error, action aborted!"));
        return;
    }
    transferToPlc = toPlc;
    transferRounds = 0;
    // Towards the PLC the values go out now, and slot_transferDataRecord only waits for the tags.
    // In the other direction the values are taken over in that slot.
    if (toPlc)
        entryModel->writeEntriesToTags(true);
    // The wait grows with the recipe, 16 ms for each entry: 50 entries give the tags 800 ms before
    // the first look.
    QTimer::singleShot(16 * entryModel->rowCount(), this, &RecipeView::slot_transferDataRecord);
}

namespace {
// One value for all views, in milliseconds; setTransferRoundMs keeps it at 1 or more.
int g_transferRoundMs = 500;
}

void RecipeView::setTransferRoundMs(int ms) { g_transferRoundMs = qMax(1, ms); }

int RecipeView::transferRoundMs() { return g_transferRoundMs; }

void RecipeView::slot_transferDataRecord()
{
    if (transferToPlc && !isReadGroupReady(recipeId)) {
        // Tags that never answer must not leave the status "..." for good,
        // which would block every later transfer.
        if (++transferRounds > TransferRetries) {
            setStatus(tx("Error, action aborted!"));
            return;
        }
        QTimer::singleShot(transferRoundMs(), this, &RecipeView::slot_transferDataRecord);
        return;
    }
    // Only the direction from the PLC has work left here; the other one wrote its values at the
    // start.
    if (!transferToPlc)
        entryModel->transferDataRecord(true, numberOf(recipeNumberEdit));
    setStatus(tx("Comparison completed"));
}

void RecipeView::slot_helpButtonClicked()
{
    if (!isRecipeSelected())
        return;
    if (interactive && !isAuthorized())
        return;
    // Set by eventFilter when the focus left an entry view. Column 8 holds the help of the single
    // entry, infoText that of the recipe.
    if (helpForEntry) {
        const QModelIndex current = entryView->currentIndex();
        helpText = current.isValid() ? entryModel->index(current.row(), 8).data(Qt::DisplayRole).toString() : QString();
    } else {
        helpText = entryModel->infoText();
    }
    setStatus(translated(helpText));
}

void RecipeView::slot_setStatusBarInfo()
{
    setStatus(QStringLiteral("Is comparing data record..."));
}

void RecipeView::refreshDataRecordLists(int recipe, int record, bool added)
{
    // Copied and checked like the list in selectFromTagValue.
    const QList<RecipeView *> views = recipeViews;
    for (RecipeView *v : views) {
        if (recipeViews.contains(v))
            v->refreshDataRecordList(recipe, record, added);
    }
}

void RecipeView::refreshDataRecordList(int recipe, int record, bool added)
{
    if (recipeNumberEdit->text().isEmpty())
        return;
    // Recipe 0 addresses every recipe and record 0 every record. So (0, 0) empties the box of any
    // view with a recipe, (0, 5) takes out record 5, and a number other than the selected one does
    // not concern this view.
    if (numberOf(recipeNumberEdit) != recipe) {
        if (recipe != 0)
            return;
        if (record == 0) {
            dataRecordItems->reset();
            dataRecordNumberEdit->clear();
        } else {
            removeDataRecordItem(record);
        }
        return;
    }
    // The record may be stored but not yet read by the box. If the fetch finds it, it appears
    // under its real name and the rest is skipped.
    if (added)
        dataRecordItems->fetchNumber(record);
    const int index = dataRecordNameComboBox->findData(record, Qt::UserRole, Qt::MatchExactly);
    if (index != -1) {
        if (!added)
            removeDataRecordItem(record);
        return;
    }
    if (added) {
        // Keeps the number up to date without a new query, so that New and the check for unsaved
        // records count this one.
        lastDataRecordId = qMax(lastDataRecordNumber(), record);
        // An empty box selects the first row it is given, so the selection is put back; the added
        // record was not chosen by anyone.
        const int selected = dataRecordNameComboBox->currentIndex();
        dataRecordNameComboBox->addItem(tx("DataRecord_") + QString::number(record), record);
        dataRecordNameComboBox->setCurrentIndex(selected);
    } else if (record == 0) {
        dataRecordItems->reset();
        dataRecordNumberEdit->clear();
    }
}

void RecipeView::removeDataRecordItem(int record)
{
    const int index = dataRecordNameComboBox->findData(record, Qt::UserRole, Qt::MatchExactly);
    if (index == -1)
        return;
    // Noted before the removal, which shifts the rows behind it: with row 4 selected, removing row
    // 2 leaves that record in row 3. It is found again by its text.
    const int selected = dataRecordNameComboBox->currentIndex();
    const QString selectedText = dataRecordNameComboBox->currentText();
    dataRecordNameComboBox->removeItem(index);
    if (index == selected) {
        dataRecordNameComboBox->setCurrentIndex(-1);
        dataRecordNumberEdit->clear();
    } else {
        dataRecordNameComboBox->setCurrentIndex(
            dataRecordNameComboBox->findText(selectedText, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
}

// Printing

void RecipeView::makePrintFileName(int page)
{
    // Gives names like recipe_2(14-05-09).png. Dashes stand in the time because Windows does not
    // allow colons in file names.
    printFilePath = projectDirectory()
        + QStringLiteral("/recipe_%1(%2).png").arg(page).arg(QTime::currentTime().toString(QStringLiteral("hh-mm-ss")));
}

void RecipeView::printRecipe()
{
    // The page names a stored record, so edited values that are not in it yet are not printed
    // under its name.
    if (entryModel->editState()) {
        QMessageBox::warning(this, tx("Notice"),
                             tx("The value of the current recipe has been changed!\nPlease save the recipe first!"),
                             QMessageBox::Ok);
        return;
    }
    const int rows = entryModel->rowCount();
    if (rows == 0) {
        QMessageBox::warning(this, tx("Notice"), tx("There is no recipe to be printed!"));
        return;
    }
    // Drawn in grey levels, stored as a one-bit PNG.
    QImage image(1168, 1702, QImage::Format_RGB32);
    image.fill(Qt::white);
    // At 96 dpi the margin m is 75, which puts right at 1092 and bottom at 1626 in the 1168 by
    // 1702 image. All positions below derive from these.
    const int m = int(image.logicalDpiY() * 0.7874015748031495);
    const int right = image.width() - m - 1;
    const int bottom = image.height() - m - 1;
    const QString family = QFontInfo(QFont(QStringLiteral("simsun"))).family();
    QFont font(family, 10);
    const int L = QFontMetrics(font, &image).height() + 2;
    const float halfWidth = float((right - m) / 2);
    const float quarterWidth = float((right - m + 1) * 0.25);
    // One line is taken off for the column headers, and the 4 added to the rows are the lines of
    // the information block on page 1. With m 75, bottom 1626 and L 18 a page holds 1476 / 18 - 1
    // = 81 lines, so 100 rows need (104 + 80) / 81 = 2 pages.
    const int linesPerPage = (bottom - 2 * m) / L - 1;
    const int pages = linesPerPage > 0 ? (rows + 4 + linesPerPage - 1) / linesPerPage : 1;

    QString storage, path, version;
    int flags = 0;
    const QString recipeIdText = recipeNameComboBox->currentData().toString();
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("select StorageLocation,Path,DisplayName,SynchronizeOffline,Version from Recipelist "
                                 "where Id = ?"));
        q.addBindValue(recipeNameComboBox->currentData().toInt());
        if (q.exec() && q.next()) {
            storage = q.value(0).toString();
            path = q.value(1).toString();
            flags = q.value(3).toInt();
            version = q.value(4).toString();
        }
    }
    // One column holds three switches as bits. A value of 5 prints True for bit 1, False for bit 2
    // and True for bit 4.
    auto flag = [flags](int bit) { return (flags & bit) ? QStringLiteral("True") : QStringLiteral("False"); };

    QPainter p(&image);
    p.setPen(Qt::black);
    int row = 0;
    // row runs on across the pages, while the title, headers and footer are drawn anew on each.
    for (int page = 1; page <= pages; ++page) {
        QFont title(family, 16);
        title.setWeight(75);
        p.setFont(title);
        const int h16 = QFontMetrics(title, &image).height();
        const QString titleText = tx("Recipe Data Record");
        p.drawText(QRect(m, 2 * m - 2 * h16, QFontMetrics(title, &image).horizontalAdvance(titleText), h16),
                   Qt::AlignLeft, titleText);
        p.drawLine(m, 2 * m - h16, right, 2 * m - h16);
        QFont sub(family, 14);
        sub.setWeight(75);
        p.setFont(sub);
        const QString subText = recipeNameComboBox->currentText() + QStringLiteral(" \\\\ ")
            + dataRecordNameComboBox->currentText();
        p.drawText(QRect(m, 2 * m - h16, QFontMetrics(sub, &image).horizontalAdvance(subText), h16), Qt::AlignLeft,
                   subText);
        QFont bold(family, 10);
        bold.setWeight(75);
        QFont boldItalic = bold;
        boldItalic.setItalic(true);
        QFont plain(family, 10);
        const int h10 = QFontMetrics(bold, &image).height();
        int y0 = 2 * m;
        if (page == 1) {
            const QString cells[4][4] = {
                {tx("Name"), recipeNameComboBox->currentText(), tx("Storage location"), storage},
                {tx("Path"), path, tx("Number"), recipeIdText},
                {tx("Version"), version, tx("Synchronize tags"), flag(1)},
                {tx("Tags offline"), flag(2), tx("Synchronization"), flag(4)},
            };
            for (int r = 0; r < 4; ++r) {
                for (int c = 0; c < 4; ++c) {
                    p.setFont(c % 2 == 0 ? boldItalic : plain);
                    p.drawText(QRect(int(m + c * quarterWidth), 2 * m + r * L, int(quarterWidth), h10),
                               Qt::AlignLeft | Qt::AlignBottom, cells[r][c]);
                }
            }
            // The information block stands on the first page only and moves the entries down by
            // its four lines.
            y0 += 4 * L;
        }
        p.setFont(boldItalic);
        for (int c = 0; c < 2; ++c)
            p.drawText(QRect(int(m + c * halfWidth), y0, int(halfWidth), L), Qt::AlignLeft | Qt::AlignBottom,
                       entryModel->headerData(c, Qt::Horizontal).toString());
        p.drawLine(m, y0 + L, right, y0 + L);
        p.setFont(bold);
        const int fh = QFontMetrics(bold, &image).height();
        p.drawText(QPoint(m, bottom + fh), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        const QString label = QString::number(page) + tx("/") + QString::number(pages);
        p.drawText(QPoint(right - QFontMetrics(bold, &image).horizontalAdvance(label) - 10, bottom + fh), label);
        p.drawLine(m, bottom, right, bottom);
        p.setFont(plain);
        for (int k = 0; row < rows; ++k) {
            const int top = y0 + L + k * L;
            for (int c = 0; c < 2; ++c)
                p.drawText(QRect(int(m + c * halfWidth), top, int(halfWidth), L), Qt::AlignLeft | Qt::AlignBottom,
                           entryModel->index(row, c).data(Qt::DisplayRole).toString());
            ++row;
            const int Y = y0 + L + (k + 1) * L;
            // As long as another line fits above the footer, a rule is drawn and the page goes on.
            // The row that fills the last place gets no rule and ends the page.
            if (Y <= bottom - L) {
                p.drawLine(m, Y, right, Y);
                continue;
            }
            // A full page is stored and wiped only when more rows follow. The last one is stored
            // after the loop, so it is not written twice when the rows end exactly with the page.
            if (row < rows) {
                makePrintFileName(page);
                MonoPngWriter::save(image, printFilePath);
                image.fill(Qt::white);
            }
            break;
        }
        if (row >= rows)
            break;
    }
    p.end();
    // The last page carries the number pages, which is why that count has to agree with the row
    // loop.
    makePrintFileName(pages);
    MonoPngWriter::save(image, printFilePath);
}

void RecipeView::startPrintRecipeData(QStringList args)
{
    printTagId = args.isEmpty() ? 0 : args.first().toInt();
    if (!args.isEmpty())
        args.removeFirst();
    if (printTagId < -1) {
        QMessageBox::warning(this, tx("Notice"), tx("There is no tag for sending data!\nPlease choose a tag!"));
        printTimer->stop();
        return;
    }
    // A call while a print is waiting for its next block stops it instead of starting another, so
    // the same command switches printing on and off.
    if (printTimer->isActive()) {
        printTimer->stop();
        return;
    }
    int interval = 0;
    if (!args.isEmpty()) {
        QString item = args.takeFirst();
        // "17%1" takes the interval from the value of tag 17. Anything else is the number itself,
        // once the characters written as names are put back.
        if (item.endsWith(QLatin1String("%1"))) {
            interval = getTagValue(item.left(item.size() - 2).toInt()).toInt();
        } else {
            item.replace(QLatin1String("&pound;"), QLatin1String("#"))
                .replace(QLatin1String("&percent;"), QLatin1String("%"))
                .replace(QLatin1String("&comma;"), QLatin1String(","));
            interval = item.toInt();
        }
    }
    if (recipeNameComboBox->currentText().isEmpty())
        return;
    QStringList lines;
    lines << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd  hh-mm-ss"));
    // These two lines already end in a line break; slot_timer_print adds one only where it is
    // missing.
    lines << labelRecipeName->text() + recipeNameComboBox->currentText() + QLatin1Char('\n');
    lines << labelDataRecordName->text() + dataRecordNameComboBox->currentText() + QLatin1Char('\n');
    for (int r = 0; r < entryModel->rowCount(); ++r)
        lines << entryModel->index(r, 0).data().toString() + QLatin1Char(':') + entryModel->index(r, 1).data().toString();
    qDebug().noquote() << "printStr = " + lines.join(QLatin1Char('\n'));
    printLines = lines;
    printBlock = 0;
    // A missing or unreadable interval is 0 and becomes 200 ms, the shortest pause between two
    // blocks.
    printTimer->start(qMax(200, interval));
}

void RecipeView::slot_timer_print()
{
    const int interval = printTimer->interval();
    // The timer rests while a block is written and is started again afterwards, so the pause
    // counts from the end of the work. The interval was read first for that restart.
    if (printTimer->isActive())
        printTimer->stop();
    QString text;
    for (int i = 6 * printBlock; i < 6 * printBlock + 6 && i < printLines.size(); ++i) {
        QString line = printLines.at(i);
        if (!line.endsWith(QLatin1Char('\n')))
            line += QLatin1Char('\n');
        text += line;
    }
    ++printBlock;
    setTagValue(printTagId, text);
    qDebug().noquote() << "str" << text;
    // printBlock is already one further here, so with exactly 12 lines the second block ends the
    // print and no empty one follows.
    if (6 * printBlock < printLines.size())
        printTimer->start(interval);
    else
        printBlock = 0;
}

void RecipeView::stopPrintRecipeData()
{
    if (printTimer->isActive())
        printTimer->stop();
    // The next print begins with the first block, not where this one stopped.
    printBlock = 0;
}
