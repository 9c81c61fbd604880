#pragma once

#include <QString>
#include <QtGlobal>

// Decimal text of the low 48 bits of an id (the upper 16 bits are ignored).
QString u64ToString(quint64 id);
// The same, for cloud ids shown as "ID: " texts.
QString idToString(quint64 id);

// 1 Chinese, 0 English; written by the settings tab only.
extern int clientLanguage;
