/*
 * Declares a one-line search widget that reports text changes and completed searches through
 * separate signals.
 */
#pragma once

#include "BaseWidget.h"

class QLineEdit;
class QPushButton;

// Search line with a magnifier button.
class SearchBar : public BaseWidget
{
    Q_OBJECT
public:
    explicit SearchBar(QWidget* parent = nullptr);

    void setPlaceholderText(const QString& text);
    void setEditFocus();
    void setSearchIcon(const QString& imagePath);

    QLineEdit* lineEdit() const { return m_edit; }
    QPushButton* searchButton() const { return m_button; }

signals:
    // The reference points to a local copy in the sender, valid only while the signal is being
    // delivered.
    void searchInputCompleted(QString& content);
    void textChanged(QString& text);

public slots:
    void on_btnSearch_clicked();

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_button = nullptr;
};
