#pragma once

#include <QString>
#include <QtGlobal>

// One user of a shared cloud scene (or, with valid 0, a connection entry of
// the list page).
struct SceneUserInfo {
    quint8 valid = 0;
    quint64 userId = 0;
    QString accountName;
    QString text1;
    QString text2;
    // Picks the user's head image.
    quint8 headImageId = 0;
    // 0 the owner's own entry, 1 read only, 2 read and write.
    quint8 permission = 0;
    quint8 extra = 0;
};
