#pragma once

#include <QHash>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

// Drop-down menu of a page's "More" button: a page-sized transparent layer
// with a dark panel of text buttons at its upper right.
class ContextMenu : public QWidget
{
    Q_OBJECT
public:
    explicit ContextMenu(QWidget* parent = nullptr);

    int addItem(int id, QString text);
    void clear();
    bool setItemText(int id, QString text);
    bool setItemPixmap(int id, QPixmap pixmap);

    QPushButton* button(int id) const { return m_buttons.value(id); }
    QWidget* panel() const { return m_panel; }
    QPushButton* backgroundButton() const { return m_background; }
    QVBoxLayout* panelLayout() const { return m_panelLayout; }

signals:
    void btnClicked(int id);

private slots:
    void on_btn_clicked();

private:
    QHash<int, QPushButton*> m_buttons;
    QVBoxLayout* m_panelLayout = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_background = nullptr;
};
