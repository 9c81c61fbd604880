#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

// A page-wide column of rows whose height is the sum of its visible rows,
// so the page's scroll area does the scrolling.
class ListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);

    void addWidget(QWidget* row, bool visible = true);
    void insertWidget(int index, QWidget* row, bool visible = true);
    void setWidgetVisible(QWidget* row, bool visible);
    QWidget* takeAt(int index);
    void removeAt(int index);
    void removeWidget(QWidget* row);
    // Takes every row out and deletes it, and hides the list.
    void removeAll();
    int indexOf(QWidget* row) const;
    QWidget* widgetAt(int index) const;
    int count() const;
    int totalHeight() const { return m_totalHeight; }
    int hiddenHeight() const { return m_hiddenHeight; }
    void setMargins(int left, int top, int right, int bottom);

private:
    static int rowHeight(const QWidget* row);
    void refit();

    QVBoxLayout* m_layout = nullptr;
    int m_totalHeight = 0;
    int m_hiddenHeight = 0;
    QList<QWidget*> m_hidden;
};
