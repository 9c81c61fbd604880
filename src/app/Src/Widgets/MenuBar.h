#pragma once

#include <QWidget>

class QAction;
class QMenu;
class QPushButton;

// A borderless button that drops down a menu below itself.
class MenuBar : public QWidget
{
    Q_OBJECT
public:
    explicit MenuBar(QWidget* parent = nullptr);

    QAction* addAction(const QString& text);
    void setIcon(QPixmap& pixmap);

    QPushButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }

public slots:
    void on_btnMenuBar_clicked();

private:
    QPushButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
};
