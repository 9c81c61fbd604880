#pragma once

#include <QString>
#include <QtGlobal>

// Process-wide values the cloud link shares between its layers.

// Account the cloud session speaks for: source id of sent frames and the
// id replies must be addressed to.
quint64 sessionUserId();
void setSessionUserId(quint64 id);

// Sets the network-valid flag (never cleared) and returns true.
bool checkNetworkValid();
bool isNetworkValid();

// Milliseconds before an unanswered TCP request is answered locally.
int requestTimeoutFor(quint16 command);
// Tests whose stand-in leaves a command unanswered shorten its wait; a
// negative value restores the usual one.
void setRequestTimeoutFor(quint16 command, int ms);
void clearRequestTimeouts();

// "HH:mm:ss.zzz <file> <line>" prefix of the network layer's debug lines,
// given __FILE__ and __LINE__.
QString netDebugPrefix(const char* source, int line);
// The name of a source file without its folders (of either kind).
QString sourceFileName(const char* path);
