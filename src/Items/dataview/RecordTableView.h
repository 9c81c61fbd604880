#pragma once

#include <QTableView>

// The table of one data-log page. A double click, Return or Enter hands the
// date and time of the current row to the view.
class RecordTableView : public QTableView
{
    Q_OBJECT
public:
    explicit RecordTableView(QWidget *parent = nullptr);

    // Column of the model that holds the date and time.
    static constexpr int DateTimeColumn = 3;

signals:
    void updateTime(QString text);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString currentTimeText() const;
};
