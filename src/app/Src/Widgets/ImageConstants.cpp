/*
 * Defines the resource paths as global strings and chooses the picture for a user's head image.
 * userHeadImagePath takes the stored image number first and looks on disk just for number 0,
 * building resource names through userHeadImage. The strings are built during static
 * initialization, so another file's global constructors must not rely on them.
 */
#include "ImageConstants.h"

#include "FileLocations.h"

#include <QDir>
#include <QFileInfo>

// Adjacent string literals are joined by the compiler, so GEN "x.png" becomes one literal inside
// QStringLiteral. This works only while GEN is a plain literal; a QString would not compile here.
#define GEN ":/Img_Common/Images/General/"

// A const at namespace scope is local to its file by default. The extern declarations in the
// included header give these strings external linkage, so without that include other files would
// fail to link.
const QString IMG_DUNMARSH_LOGO = QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/dunmarshLogo.png");
const QString IMG_HOME_NORMAL = QStringLiteral(GEN "homeNormal.png");
const QString IMG_HOME_PRESSED = QStringLiteral(GEN "homePressed.png");
const QString IMG_DEVICE_NORMAL = QStringLiteral(GEN "deviceNormal.png");
const QString IMG_DEVICE_PRESSED = QStringLiteral(GEN "devicePressed.png");
const QString IMG_DEV_MESSAGE_NORMAL = QStringLiteral(GEN "devMessageNormal.png");
const QString IMG_DEV_MESSAGE_PRESSED = QStringLiteral(GEN "devMessagePressed.png");
const QString IMG_SETTING_NORMAL = QStringLiteral(GEN "settingNormal.png");
const QString IMG_SETTING_PRESSED = QStringLiteral(GEN "settingPressed.png");
const QString IMG_MY_DEVICE_NORMAL = QStringLiteral(GEN "myDeviceNormal.png");
const QString IMG_MY_DEVICE_PRESSED = QStringLiteral(GEN "myDevicePressed.png");
const QString IMG_DEV_GROUP_NORMAL = QStringLiteral(GEN "devGroupNormal.png");
const QString IMG_DEV_GROUP_PRESSED = QStringLiteral(GEN "devGroupPressed.png");
const QString IMG_USER_GROUP_NORMAL = QStringLiteral(GEN "userGroupNormal.png");
// Also the fallback of userHeadImagePath, both for numbers above 36 and for a missing picture
// file.
const QString IMG_DEFAULT_USER = QStringLiteral(":/Img_ContactsPage/Images/ContactsPage/user.png");
const QString IMG_DEVICE_GATEWAY = QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceGX7105.png");
const QString IMG_DEVICE_CPU = QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceCPU.png");
const QString IMG_DEVICE_GROUP = QStringLiteral(":/Img_DevicePage/Images/DevicePage/deviceGroup.png");
const QString IMG_LEFT_ARROWS = QStringLiteral(GEN "leftArrows.png");
const QString IMG_RIGHT_ARROWS = QStringLiteral(GEN "rightArrows.png");
const QString IMG_SELECT_CANCEL = QStringLiteral(GEN "selectCancel.png");
const QString IMG_SELECT_SUBMIT = QStringLiteral(GEN "selectSubmit.png");
const QString IMG_SELECT_CANCEL_LARGE = QStringLiteral(GEN "selectCancel_large.png");
const QString IMG_SELECT_SUBMIT_LARGE = QStringLiteral(GEN "selectSubmit_large.png");
const QString IMG_SEARCH_DEVICE_GROUP = QStringLiteral(":/Img_DevicePage/Images/DevicePage/searchDeviceGroup.png");
const QString IMG_CREATE_DEVICE_GROUP = QStringLiteral(":/Img_DevicePage/Images/DevicePage/createDeviceGroup.png");
const QString IMG_SCENE_ITEM = QStringLiteral(":/Img_HomePage/Images/HomePage/sceneItem.png");
// No suffix: the image loader finds the ".png" file.
const QString IMG_HOME_PICTURE = QStringLiteral(":/Img_HomePage/Images/HomePage/homePictrue");
const QString IMG_DELETE_NOTIFY = QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/deleteNotify.png");
const QString IMG_LOGIN_TOP = QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/loginTopImage.png");
const QString IMG_LOGIN_USER_NAME = QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/userName.png");
const QString IMG_LOGIN_USER_PWD = QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/userPwd.png");
const QString IMG_SEARCH_BLACK = QStringLiteral(GEN "searchBlack.png");
// HintToolButton draws this at half its pixel size times the screen scale, so a picture of another
// size changes the badge.
const QString IMG_UNREAD_UNIT = QStringLiteral(GEN "unreadUnit.png");
const QString IMG_MENU_SELECT = QStringLiteral(GEN "menuSelect.png");
const QString IMG_ADDITION = QStringLiteral(GEN "addition.png");
// Resource paths are case-sensitive, so the capitals in ON and OFF must match the resource file.
const QString IMG_SWITCH_ON = QStringLiteral(GEN "switchON.png");
const QString IMG_SWITCH_OFF = QStringLiteral(GEN "switchOFF.png");
const QString IMG_UNREAD_FLAG = QStringLiteral(":/Img_NotifyPage/Images/NotifyPage/unreadFlag.png");
// ItemDelegate stretches this picture into a square, so it should be square itself to keep its
// proportions.
const QString IMG_DELETE_ACCOUNT = QStringLiteral(":/Img_LoginRegPage/Images/LoginRegPage/delete.png");
const QString IMG_TRAY_ICON = QStringLiteral(GEN "trayIcon.png");
const QString IMG_RP_START = QStringLiteral(":/Img_DevicePage/Images/DevicePage/rpStart.png");
const QString IMG_RP_END = QStringLiteral(":/Img_DevicePage/Images/DevicePage/rpEnd.png");
const QString IMG_OFFLINE_AD = QStringLiteral(":/Img_DevicePage/Images/DevicePage/offlineAd.png");
const QString IMG_STOP_OFFLINE_AUDIO = QStringLiteral(":/Img_DevicePage/Images/DevicePage/stopOfflineAdByRun.png");
const QString TRANSLATION_ZH_CN = QStringLiteral(":/Language/Multilingual/orvo_zh_CN.qm");

#undef GEN

// Pads the number with zeros to three digits: 7 gives "uhead007.png" and 36 gives "uhead036.png".
// The number is not range-checked, so the caller must keep to the pictures that exist.
QString userHeadImage(int number)
{
    return QStringLiteral(":/Img_UserHead/Images/UserHead/uhead%1.png").arg(number, 3, 10, QLatin1Char('0'));
}

QString userHeadImagePath(quint8 headImageId, quint64 userId)
{
    // 36 is the number of the last built-in picture and must grow together with the resources.
    if (headImageId >= 1 && headImageId <= 36)
        return userHeadImage(headImageId);
    if (headImageId > 36)
        return IMG_DEFAULT_USER;
    // Number 0 leads here. User 42 gets "orvo_user_42.png" in the documents folder.
    const QString file = FileLocations::documents() + QLatin1Char('/')
        + QStringLiteral("orvo_user_%1.png").arg(userId);
    // The disk is asked on every call, so a picture saved or deleted later takes effect at the
    // next call.
    if (QFileInfo::exists(file))
        return file;
    return IMG_DEFAULT_USER;
}
