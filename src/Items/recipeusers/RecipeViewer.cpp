/*
 * Shows the records of one recipe as a grid, filled by SQL from the RecipeList, Elements and
 * DataRecords tables. A choice in the selector, the refresh button, a property write or a tag
 * change each end in slot_recipeChanged, which sizes the model, sets headers and entry names, and
 * then copies the values. The selector is filled on show, and its items carry the recipe Id under
 * Qt::UserRole, which is what lookups match. After a load that named every row, a posted
 * LanguageChange event brings control to changeEvent, which keeps the source texts and translates
 * from them.
 */
#include "RecipeViewer.h"

#include "ComboBox.h"
#include "RecipeCellDelegate.h"
#include "TagApi.h"
#include "UserTables.h"
#include "WindowsStyle.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Looks the text up at run time under the RecipeViewer context, since names come from the
// database. Text without a translation comes back unchanged.
QString translated(const QString &text)
{
    return QCoreApplication::translate("RecipeViewer", text.toUtf8().constData());
}

// A circular arrow in #232264 on a transparent 24 x 24 ground.
QPixmap refreshPixmap()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(QStringLiteral("#232264"));
    p.setPen(QPen(colour, 2.5));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at 60 degrees, near point (16, 5), and spans 270, so the gap lies on the right
    // and the arrow head sits on the starting end.
    p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 270 * 16);
    QPainterPath head;
    head.moveTo(15, 2);
    head.lineTo(21, 6);
    head.lineTo(14, 9);
    head.closeSubpath();
    p.fillPath(head, colour);
    return pm;
}
} // namespace

RecipeViewer::RecipeViewer(QWidget *parent)
    : QWidget(parent)
{
    nameLabel = new QLabel(QStringLiteral("Recipe name:"), this);
    selector = new ComboBox(this);
    selector->setObjectName(QStringLiteral("recipeNameComboBox"));
    numberLabel = new QLabel(QStringLiteral("Number:"), this);
    numberEdit = new QLineEdit(this);
    numberEdit->setReadOnly(true);
    numberEdit->setEnabled(false);
    refresh = new QPushButton(this);
    refresh->setIcon(QIcon(refreshPixmap()));
    refresh->setIconSize(QSize(24, 24));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(selector, 0, 1);
    grid->addWidget(numberLabel, 0, 2);
    grid->addWidget(numberEdit, 0, 3);
    grid->addWidget(refresh, 0, 4);
    // The shares add up to 12, so the selector takes most of the spare width.
    const int stretch[] = {2, 7, 1, 1, 1};
    for (int c = 0; c < 5; ++c)
        grid->setColumnStretch(c, stretch[c]);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(grid);

    table = new QTableView(this);
    table->setTabKeyNavigation(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // setItemDelegate takes no ownership, so the table is made the delegate's parent to have it
    // freed.
    cells = new RecipeCellDelegate(table);
    table->setItemDelegate(cells);
    model = new QStandardItemModel(1, 1, this);
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("Entry name"), Qt::EditRole);
    table->setModel(model);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(table);

    // activated fires on a user's choice and not on setCurrentIndex, so code that moves the
    // selector has to call slot_recipeChanged itself.
    connect(selector, QOverload<int>::of(&QComboBox::activated), this, &RecipeViewer::slot_recipeChanged);
    connect(refresh, &QPushButton::clicked, this, &RecipeViewer::slot_updateRecipe);
    // A style set on a widget is not passed on to its children, so each one gets it; this runs
    // last because findChildren sees only what exists by then.
    for (QWidget *w : findChildren<QWidget *>())
        w->setStyle(getWindowsStyle());
}

// Loads a recipe set through the property and locks the selector on it; the refresh button still
// works. An id of -1 is stored and changes nothing else.
void RecipeViewer::setRecipeId(int id)
{
    recipeId = id;
    if (id == -1)
        return;
    const int index = selector->findData(id, Qt::UserRole, Qt::MatchExactly);
    // A recipe set by property loads whatever the user's rights are. The check must be back on
    // afterwards, as later choices and refreshes depend on it.
    rightsCheck = false;
    slot_recipeChanged(index);
    rightsCheck = true;
    // The number field was filled by the load just above, so the tag gets the Id that was really
    // loaded.
    if (recipeTagId != -1)
        setTagValue(recipeTagId, numberEdit->text().toInt(), false);
    selector->setCurrentIndex(index);
    selector->setEnabled(false);
}

// This and setRecipeId may come in either order: each writes the tag only if the other value is
// set already, so the second call does it.
void RecipeViewer::setRecipeTagId(int id)
{
    recipeTagId = id;
    addRecipeNotifyTag(id);
    if (recipeId != -1)
        setTagValue(recipeTagId, recipeId, false);
}

// Hides the selector, the number and their labels; the grid and the refresh button stay.
void RecipeViewer::setShowRecipe(bool show)
{
    showRecipe = show;
    for (QWidget *w : {static_cast<QWidget *>(selector), static_cast<QWidget *>(numberEdit),
                       static_cast<QWidget *>(nameLabel), static_cast<QWidget *>(numberLabel)})
        w->setVisible(show);
}

QString RecipeViewer::getRecipeNameLabel() const { return nameLabel->text(); }
void RecipeViewer::setRecipeNameLabel(const QString &text) { nameLabel->setText(text); }
QString RecipeViewer::getRecipeNumberLabel() const { return numberLabel->text(); }
void RecipeViewer::setRecipeNumberLabel(const QString &text) { numberLabel->setText(text); }

bool RecipeViewer::isAuthorized()
{
    // An authorizationId of -1 means that no right is asked for.
    return !rightsCheck || authorizationId == -1 || hasAuthorization(authorizationId);
}

void RecipeViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    table->setColumnWidth(0, width() / 2 - 20);
    // The list is read once. If it came back empty or the query failed, the next show tries again.
    if (selector->count() != 0)
        return;
    QSqlQuery q;
    if (!q.exec(QStringLiteral("select Id,DisplayName from RecipeList where Id > 0")))
        return;
    while (q.next())
        selector->addItem(q.value(1).toString(), q.value(0).toInt());
    // A combo box selects the first item added to it when empty; this undoes that, so no recipe
    // appears chosen before one is loaded.
    selector->setCurrentIndex(-1);
}

void RecipeViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    table->setColumnWidth(0, width() / 2 - 28);
}

// Reloads the whole grid for the selector's item. The steps build on each other: row and column
// counts first, then headers and entry names, then values, because the model drops writes to cells
// outside its shape.
void RecipeViewer::slot_recipeChanged(int index)
{
    if (!isAuthorized()) {
        selector->setCurrentIndex(-1);
        return;
    }
    // No selection counts as recipe 0.
    recipeId = index < 0 ? 0 : selector->itemData(index, Qt::UserRole).toInt();
    numberEdit->setText(QString::number(recipeId));
    // This local name hides the table member, hence this->table further down.
    const QString table = QStringLiteral("DataRecords%1").arg(recipeId);
    QSqlQuery q;
    // The sum over no rows is NULL, which toInt turns into 0 rows.
    if (q.exec(QStringLiteral("select sum(ArrayCount) from Elements where RecipeId = %1").arg(recipeId)) && q.next())
        model->setRowCount(q.value(0).toInt());
    // Headers and values read the same records in the same order, so each
    // column holds its own record's values.
    if (q.exec(QStringLiteral("select count(*) from %1 where Id > 0").arg(table)) && q.next())
        model->setColumnCount(q.value(0).toInt() + 1);
    if (q.exec(QStringLiteral("select Id, DisplayName from %1 where Id > 0 order by Id").arg(table))) {
        for (int k = 1; q.next(); ++k)
            model->setHeaderData(k, Qt::Horizontal, translated(q.value(1).toString()), Qt::EditRole);
    }
    QStringList columns;
    if (q.exec(QStringLiteral("select ArrayCount, Id, DisplayName from Elements where RecipeId = %1").arg(recipeId))) {
        int row = 0;
        while (q.next()) {
            const int count = q.value(0).toInt();
            const int id = q.value(1).toInt();
            const QString name = q.value(2).toString();
            // Elements with ArrayCount 1 and 3 and Ids 5 and 6 give four rows: the plain name,
            // then name[0] to name[2], with the columns "5a0", "6a0", "6a1" and "6a2".
            const int entries = count <= 1 ? 1 : count;
            for (int k = 0; k < entries; ++k) {
                const QString label = count <= 1 ? name : name + QStringLiteral("[%1]").arg(k);
                model->setData(model->index(row, 0), label, Qt::EditRole);
                columns << QStringLiteral("\"%1a%2\"").arg(id).arg(k);
                ++row;
            }
        }
    }
    const int rows = model->rowCount();
    // The sum and the list can differ, for example when an ArrayCount is 0 and still yields an
    // entry, so only rows present in both are filled.
    const int filled = qMin(rows, columns.size());
    // SQLite reads a quoted name that is no column as a text literal, so
    // an entry whose column the table lacks would show its own name: such
    // rows stay empty. The others come in one pass.
    const QSqlRecord present = QSqlDatabase::database().record(table);
    QList<int> readRows;
    QStringList readColumns;
    for (int r = 0; r < filled; ++r) {
        QString name = columns.at(r);
        // The record lists bare column names, so the quotes come off for the lookup; the query
        // keeps the quoted form.
        name = name.mid(1, name.size() - 2);
        if (present.indexOf(name) >= 0) {
            readRows << r;
            readColumns << columns.at(r);
        }
    }
    QSqlQuery all;
    all.setForwardOnly(true);
    if (!readRows.isEmpty()
        && all.exec(QStringLiteral("select ") + readColumns.join(QStringLiteral(", ")) + QStringLiteral(", id from ")
                    + table + QStringLiteral(" where id > 0 order by Id"))) {
        // The grid's shape is set already: one change notice for all cells
        // instead of one per cell.
        const bool blocked = model->blockSignals(true);
        int last = 0;
        // Records beyond the prepared columns are left out, so a record added since the count
        // cannot overrun the grid.
        for (int k = 1; all.next() && k < model->columnCount(); ++k) {
            for (int i = 0; i < readRows.size(); ++i)
                model->setData(model->index(readRows.at(i), k), all.value(i), Qt::EditRole);
            last = k;
        }
        model->blockSignals(blocked);
        if (last > 0)
            emit model->dataChanged(model->index(0, 1), model->index(filled - 1, last));
    }
    // Fewer entry names than rows means the names were not fully read; the saved texts and column
    // widths then stay as they are.
    if (rows > columns.size())
        return;
    // The saved texts belong to the previous recipe. Emptied, they are taken anew from the model
    // when the posted event reaches changeEvent, once control is back in the event loop.
    recordHeaders.clear();
    rowLabels.clear();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LanguageChange));
    cells->beginSizing();
    this->table->resizeColumnsToContents();
    cells->endSizing();
}

void RecipeViewer::slot_updateRecipe()
{
    if (selector->currentIndex() < 0)
        return;
    slot_recipeChanged(selector->currentIndex());
}

// Follows the tag: a value that matches no listed recipe leaves the grid alone, and a match goes
// through the same rights check as a user's choice.
void RecipeViewer::slot_recipeTagIdChanged(QVariant value, int)
{
    const int index = selector->findData(value, Qt::UserRole, Qt::MatchExactly);
    if (index < 0)
        return;
    selector->setCurrentIndex(index);
    slot_recipeChanged(index);
}

void RecipeViewer::slot_currentRowChanged(QModelIndex, QModelIndex) {}

void RecipeViewer::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        const int columns = model->columnCount();
        // Source texts are saved before the first translation, so that a second language change
        // starts from them and not from already translated text.
        if (recordHeaders.isEmpty()) {
            for (int c = 1; c < columns; ++c)
                recordHeaders << model->headerData(c, Qt::Horizontal).toString();
        }
        if (fixedTexts.isEmpty())
            fixedTexts << nameLabel->text() << numberLabel->text() << model->headerData(0, Qt::Horizontal).toString();
        nameLabel->setText(translated(fixedTexts.at(0)));
        numberLabel->setText(translated(fixedTexts.at(1)));
        model->setHeaderData(0, Qt::Horizontal, translated(fixedTexts.at(2)), Qt::EditRole);
        for (int c = 1; c < columns && c - 1 < recordHeaders.size(); ++c)
            model->setHeaderData(c, Qt::Horizontal, translated(recordHeaders.at(c - 1)), Qt::EditRole);
        // A different item count means the selector was filled since the names were saved.
        if (selector->count() != recipeNames.size())
            recipeNames.clear();
        if (recipeNames.isEmpty()) {
            for (int i = 0; i < selector->count(); ++i)
                recipeNames << selector->itemText(i);
        }
        if (rowLabels.isEmpty()) {
            for (int r = 0; r < model->rowCount(); ++r)
                rowLabels << model->index(r, 0).data().toString();
        }
        // Only the text changes; the Id in the item data stays, so findData works in any language.
        for (int i = 0; i < recipeNames.size(); ++i)
            selector->setItemText(i, translated(recipeNames.at(i)));
        for (int r = 0; r < rowLabels.size() && r < model->rowCount(); ++r) {
            const QString &label = rowLabels.at(r);
            const int bracket = label.indexOf(QLatin1Char('['));
            // The index is cut off for the lookup, so one translation serves a whole array:
            // Speed[3] becomes the translation of Speed followed by [3].
            const QString text = bracket < 0 ? translated(label) : translated(label.left(bracket)) + label.mid(bracket);
            model->setData(model->index(r, 0), text, Qt::EditRole);
        }
    }
    QWidget::changeEvent(event);
}
