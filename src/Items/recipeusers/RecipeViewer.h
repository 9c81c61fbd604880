/*
 * Declares the viewer with its designer-style properties, the slots that load or reload a recipe,
 * and accessors to its inner widgets. The id properties use -1 for "not set", and the loading
 * slots share the selector, the model and the saved source texts.
 */
#pragma once

#include <QModelIndex>
#include <QStringList>
#include <QVariant>
#include <QWidget>

class ComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class RecipeCellDelegate;

// Read-only screen item showing every data record of one recipe side by
// side: a row per entry, a column per record, read straight from the
// recipe tables.
class RecipeViewer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int recipeId READ getRecipeId WRITE setRecipeId)
    Q_PROPERTY(int recipeTagId READ getRecipeTagId WRITE setRecipeTagId)
    Q_PROPERTY(int authorizationId READ getAuthorizationId WRITE setAuthorizationId)
    Q_PROPERTY(bool showRecipe READ getShowRecipe WRITE setShowRecipe)
    Q_PROPERTY(QString recipeNameLabel READ getRecipeNameLabel WRITE setRecipeNameLabel)
    Q_PROPERTY(QString recipeNumberLabel READ getRecipeNumberLabel WRITE setRecipeNumberLabel)

public:
    explicit RecipeViewer(QWidget *parent = nullptr);

    int getRecipeId() const { return recipeId; }
    void setRecipeId(int id);
    int getRecipeTagId() const { return recipeTagId; }
    void setRecipeTagId(int id);
    int getAuthorizationId() const { return authorizationId; }
    void setAuthorizationId(int id) { authorizationId = id; }
    bool getShowRecipe() const { return showRecipe; }
    void setShowRecipe(bool show);
    QString getRecipeNameLabel() const;
    void setRecipeNameLabel(const QString &text);
    QString getRecipeNumberLabel() const;
    void setRecipeNumberLabel(const QString &text);

    bool isAuthorized();

    // The widgets handed out here stay owned by the viewer, so callers must not delete them.
    ComboBox *recipeSelector() const { return selector; }
    QLineEdit *numberField() const { return numberEdit; }
    QPushButton *refreshButton() const { return refresh; }
    QTableView *grid() const { return table; }
    QStandardItemModel *gridModel() const { return model; }

public slots:
    void slot_recipeChanged(int index);
    void slot_updateRecipe();
    // Only the value is used; the status is ignored.
    void slot_recipeTagIdChanged(QVariant value, int status);
    void slot_currentRowChanged(QModelIndex current, QModelIndex previous);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Set to -1 until a recipe is assigned or loaded; a load without a selected item makes it 0.
    int recipeId = -1;
    int recipeTagId = -1;
    int authorizationId = -1;
    bool showRecipe = true;
    // False only while setRecipeId loads, which lets that load pass isAuthorized.
    bool rightsCheck = true;
    // Untranslated selector texts, in item order.
    QStringList recipeNames;
    // Source texts in fixed order: name label, number label, first column header.
    QStringList fixedTexts;
    // Entry c - 1 belongs to grid column c, as column 0 holds the entry names.
    QStringList recordHeaders;
    // Entry names by row, including an array index such as [2].
    QStringList rowLabels;

    QLabel *nameLabel = nullptr;
    ComboBox *selector = nullptr;
    QLabel *numberLabel = nullptr;
    QLineEdit *numberEdit = nullptr;
    QPushButton *refresh = nullptr;
    QTableView *table = nullptr;
    QStandardItemModel *model = nullptr;
    RecipeCellDelegate *cells = nullptr;
};
