#pragma once

#include <QObject>

// Start-up controller: decides between automatic sign-in and the main window.
class InitManagment : public QObject
{
    Q_OBJECT
public:
    explicit InitManagment(QObject* parent = nullptr);
};
