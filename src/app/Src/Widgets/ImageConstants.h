/*
 * Declares the shared resource paths and the two functions that turn a head image number into a
 * path. The strings are defined once in the source file, so changing a path does not force the
 * users of this header to recompile.
 */
#pragma once

#include <QString>
#include <QtGlobal>

// Resource paths of the pictures compiled into the program.
extern const QString IMG_DUNMARSH_LOGO;
// The NORMAL and PRESSED names come in pairs, one picture for each state of the same button.
extern const QString IMG_HOME_NORMAL;
extern const QString IMG_HOME_PRESSED;
extern const QString IMG_DEVICE_NORMAL;
extern const QString IMG_DEVICE_PRESSED;
extern const QString IMG_DEV_MESSAGE_NORMAL;
extern const QString IMG_DEV_MESSAGE_PRESSED;
extern const QString IMG_SETTING_NORMAL;
extern const QString IMG_SETTING_PRESSED;
extern const QString IMG_MY_DEVICE_NORMAL;
extern const QString IMG_MY_DEVICE_PRESSED;
extern const QString IMG_DEV_GROUP_NORMAL;
extern const QString IMG_DEV_GROUP_PRESSED;
extern const QString IMG_USER_GROUP_NORMAL;
// userHeadImagePath returns this when no other picture applies.
extern const QString IMG_DEFAULT_USER;
extern const QString IMG_DEVICE_GATEWAY;
extern const QString IMG_DEVICE_CPU;
extern const QString IMG_DEVICE_GROUP;
extern const QString IMG_LEFT_ARROWS;
extern const QString IMG_RIGHT_ARROWS;
extern const QString IMG_SELECT_CANCEL;
extern const QString IMG_SELECT_SUBMIT;
extern const QString IMG_SELECT_CANCEL_LARGE;
extern const QString IMG_SELECT_SUBMIT_LARGE;
extern const QString IMG_SEARCH_DEVICE_GROUP;
extern const QString IMG_CREATE_DEVICE_GROUP;
extern const QString IMG_SCENE_ITEM;
// Unlike its neighbours this path has no file suffix, so it suits image loading but not a plain
// file open.
extern const QString IMG_HOME_PICTURE;
extern const QString IMG_DELETE_NOTIFY;
extern const QString IMG_LOGIN_TOP;
extern const QString IMG_LOGIN_USER_NAME;
extern const QString IMG_LOGIN_USER_PWD;
extern const QString IMG_SEARCH_BLACK;
extern const QString IMG_UNREAD_UNIT;
extern const QString IMG_MENU_SELECT;
extern const QString IMG_ADDITION;
extern const QString IMG_SWITCH_ON;
extern const QString IMG_SWITCH_OFF;
extern const QString IMG_UNREAD_FLAG;
extern const QString IMG_DELETE_ACCOUNT;
extern const QString IMG_TRAY_ICON;
extern const QString IMG_RP_START;
extern const QString IMG_RP_END;
extern const QString IMG_OFFLINE_AD;
extern const QString IMG_STOP_OFFLINE_AUDIO;
// Not a picture but a compiled Qt translation, to be loaded through QTranslator.
extern const QString TRANSLATION_ZH_CN;

// ":/Img_UserHead/Images/UserHead/uhead001.png" to "uhead036.png".
QString userHeadImage(int number);

// Picture of an account's head image number: 1 to 36 built in, 0 the user's
// own picture file when it exists, otherwise the default user picture.
QString userHeadImagePath(quint8 headImageId, quint64 userId);
