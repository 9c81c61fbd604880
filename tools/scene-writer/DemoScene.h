#pragma once

#include "ProjectWriter.h"

#include <QString>

// Every scene starts the runtime in the language of its texts, English.
// The demo scene: a screen with a number field on holding register 0 of
// a Modbus TCP slave and a line whose end follows register 1; its "Data
// log" button leads to a data-log view of both registers (logged at every
// change) with the log's CSV export, and on to a history trend of them
// with its zoom keys.
ProjectWriter demoScene(const QString &host, int port);
// The demo scene with its connection a Modbus RTU line (station 1) on the
// remote box's serial port `port`.
ProjectWriter serialDemoScene(int port);
// The demo scene with its connection an S7-200 behind a LAN gateway at
// host:port, the registers in VW 0 and VW 2.
ProjectWriter gatewayDemoScene(const QString &host, int port);
// The same with an S7-200 on the remote box's serial port `port`.
ProjectWriter s7LineDemoScene(int port);
// The same connection and tags on a screen with a trend view of both
// registers, sampled once a second.
ProjectWriter trendScene(const QString &host, int port);
// A screen with a recipe view on a recipe of four elements and three data
// records, a button that exports the record it shows as CSV, and a user
// view of the project's users.
ProjectWriter recipeScene();
// A Modbus TCP connection with analog and discrete alarms on its tags (also
// for the cloud alarm monitoring pages), on a screen with the tags' values,
// an alarm view of errors and warnings and an alarm window that pops up
// while an error is pending; "History" shows the alarm log on a second
// screen.
ProjectWriter alarmScene(const QString &host, int port);
// A touch panel: a number field on holding register 0 and a text field that
// open the soft keypads, a button that opens a popup window and one that
// goes to a second screen, which has a button back.
ProjectWriter touchScene(const QString &host, int port);
// The touch panel with scripts that take the window's time: a timer whose
// every run takes 4.9 s, due every 100 ms, and 20,000 one-shot timers.
ProjectWriter slowScriptScene(const QString &host, int port);
// Adds `rows` rows to each table of the recipe scene's runtime.db: that many
// recipes (an element each), data records of the shown recipe, groups with
// an authorization each, and users. One transaction.
bool growRecipeTables(const QString &dbFile, int rows, QString *error = nullptr);
// Writes the scene folder (runtime.rcc, runtime.ini, runtime.db) into `dir`.
bool writeDemoScene(const QString &dir, const QString &host, int port, QString *error = nullptr);
