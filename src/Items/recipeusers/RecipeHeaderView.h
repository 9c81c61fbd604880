#pragma once

#include <QHeaderView>

// Column header of the recipe table; tells which section's resize handle
// a press landed on, so the table can show the split cursor meanwhile.
class RecipeHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    RecipeHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The logical section whose handle lies at `position`, or -1.
    int sectionHandleAt(int position) const;

signals:
    void signal_sectionHandleClicked(int logicalIndex);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
