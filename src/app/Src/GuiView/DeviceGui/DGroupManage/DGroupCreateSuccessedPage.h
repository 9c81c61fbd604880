#pragma once

#include "BasePage.h"

class GroupButton;
class NavigationBar;
class QPushButton;

// The group just created: name, id and description, and the OK that ends
// the whole creation chain.
class DGroupCreateSuccessedPage : public BasePage
{
    Q_OBJECT
public:
    DGroupCreateSuccessedPage(QWidget* parent, quint64 groupId, const QString& name, const QString& describe);

    quint64 groupId() const { return m_groupId; }
    GroupButton* headerRow() const { return m_header; }
    GroupButton* describeRow() const { return m_describeRow; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    void on_btnCompleted_clicked();

private:
    quint64 m_groupId = 0;
    QString m_name;
    QString m_describe;
    GroupButton* m_header = nullptr;
    GroupButton* m_describeRow = nullptr;
    QPushButton* m_ok = nullptr;
};
