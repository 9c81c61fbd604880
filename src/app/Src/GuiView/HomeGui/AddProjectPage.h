#pragma once

#include "BasePage.h"

#include <QHostAddress>
#include <QPointer>
#include <functional>

class GroupButton;
class HintMsgPage;
class NavigationBar;
class UdpTransferManager;

// "Add Scene": brings a compiled scene from disk into the local scenes
// folder, or receives one over the local network while allowed.
class AddProjectPage : public BasePage
{
    Q_OBJECT
public:
    explicit AddProjectPage(QWidget* parent);

    // The file chooser; replaceable (tests answer it).
    using Chooser = std::function<QString(QWidget* parent, const QString& caption, const QString& dir,
                                          const QString& filter)>;
    static void setChooser(const Chooser& chooser);
    static void resetChooser();

    static constexpr int MaxNameLength = 32;
    // Where the LAN receiver listens (tests use loopback).
    static QHostAddress receiveAddress;
    static quint16 receivePort;

    NavigationBar* titleBar() const { return navBar; }
    GroupButton* fileRow() const { return btnAddLocal; }
    GroupButton* receiveRow() const { return btnTransLocal; }
    HintMsgPage* hintPanel() const { return hintPage; }
    UdpTransferManager* receiver() const;

public slots:
    void on_btnPrePage_clicked();
    void on_btnAddLocal_clicked();
    void on_btnTransLocal_clicked(bool open);
    // A reception ended: a scene that arrived is listed at once and named.
    void on_transFinish();

private:
    HintMsgPage* hintPage = nullptr;
    NavigationBar* navBar = nullptr;
    GroupButton* btnAddLocal = nullptr;
    GroupButton* btnTransLocal = nullptr;
    QPointer<UdpTransferManager> transfer;
    // The local scenes' folders as the receiver last saw them.
    QStringList knownScenes;
};
