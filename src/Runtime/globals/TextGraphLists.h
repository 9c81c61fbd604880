#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// The project's text lists and graphic lists (":/textgraph.dat"): numbered
// lists whose entries stand for ranges of tag values. `textList` picks the
// family: true the text lists, false the graphic lists. Process-wide, GUI
// thread only.

// Replaces all lists by those in the file's bytes; damaged data leaves the
// table where reading failed, and those after it, empty.
void loadTextGraphLists(const QByteArray &data);
void clearTextGraphLists();

// The names the runtime window uses for the same two steps.
inline void resetTextGraphicLists() { clearTextGraphLists(); }
inline void parseTextGraphicLists(const QByteArray &data) { loadTextGraphLists(data); }

QStringList getListEntryNames(int listId, bool textList);
// 0 bit list, 1 bit-number list, 2 value list; -1 for a list not held.
int getListKind(int listId, bool textList);
// The entry whose value range holds `key`; -1 when none does.
int getListEntryIndex(int listId, int key, bool textList);
// The lowest value of entry `index`; -1 outside the list.
int getListEntryValue(int listId, int index, bool textList);
QList<int> getListEntryValues(int listId, bool textList);
