#pragma once

class QStyle;

// The process-wide "windows" style, made at the first call and kept.
QStyle *getWindowsStyle();
