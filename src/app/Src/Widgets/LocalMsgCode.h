#pragma once

#include <QtGlobal>

// Codes of the local messages pages send upward with sendLocalMsg.
enum LocalMsgCode : quint16 {
    ShowTabBar = 3,
    HideTabBar = 4,
    ShowLoginPage = 5,
    GroupPagesDone = 6,
    QuitApp = 7,
    PasswordPageClosed = 8,
    GroupSearchDone = 9,
    OnlineLoginDone = 10,
    Logout = 11,
    NetworkLost = 12,
    AccountReady = 23,
    BackToLogin = 26,
    CloseSubPage = 27,
    SceneOwnerChanged = 28,
    AutoStartRemoteProgramming = 29
};

// First data byte of CloseSubPage.
enum CloseSubPageCode : quint8 {
    CloseAddScenePage = 0,
    SceneDeleted = 1,
    SceneStatusButton = 3,
    LeaveScenePage = 4,
    RemoteSceneDeleted = 5
};
