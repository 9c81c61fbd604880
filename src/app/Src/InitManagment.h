#pragma once

#include <QObject>

class QWidget;

// Start-up controller: reads the network configuration, creates the cloud
// links and opens the client's window.
class InitManagment : public QObject
{
    Q_OBJECT
public:
    explicit InitManagment(QObject* parent = nullptr);
    ~InitManagment() override;

private:
    // The client runs without an account until the sign-in pages land.
    QWidget* m_window = nullptr;
};
