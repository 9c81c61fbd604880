/*
 * Declares the shared style texts and records, each defined once in the matching source file. The
 * extern is needed because a const object at namespace scope is otherwise private to its source
 * file. They are built during program start, so a global object in another source file must not
 * read them in its own initialiser, where they may not exist yet.
 */
#pragma once

#include "StyleRecord.h"

// Shared look of the client pages.
extern const QString QSS_NO_BORDER;
extern const QString QSS_TITLE_BAR_BACKGROUND;
extern const QString QSS_PAGE_BACKGROUND;
extern const QString QSS_TOP_LINE;

// The text of a StyleRecord still holds a font size marker and is not ready for setStyleSheet()
// until that is filled in.
extern const StyleRecord QSS_ROUNDED_EDIT;
extern const StyleRecord QSS_BLUE_BUTTON;
extern const StyleRecord QSS_BLUE_BUTTON_SMALL;
extern const StyleRecord QSS_TAB_TEXT;
extern const StyleRecord QSS_TAB_TEXT_SELECTED;
extern const StyleRecord QSS_OPTION_TEXT;
extern const StyleRecord QSS_OPTION_TEXT_SELECTED;
extern const StyleRecord QSS_NAV_MENU_BUTTON;
extern const StyleRecord QSS_NAV_LEFT_BUTTON;
extern const StyleRecord QSS_NAV_RIGHT_BUTTON;
extern const StyleRecord QSS_NAV_TITLE;
extern const StyleRecord QSS_WHITE_ROUNDED_FIELD;
extern const StyleRecord QSS_SEARCH_EDIT;
extern const StyleRecord QSS_LIST_SEARCH_BUTTON;
extern const StyleRecord QSS_LIST_CAPTION;
extern const StyleRecord QSS_ROW_TOP_LINE;
extern const StyleRecord QSS_ROW_BOTTOM_LINE;
extern const StyleRecord QSS_ROW_LINES;
extern const StyleRecord QSS_PLAIN_TEXT;
extern const StyleRecord QSS_GREY_ROW_BOTTOM_LINE;
// ProgressDialog takes its styles from the same names qualified with CardStyle::, not through
// these.
extern const StyleRecord dialogTitleStyle;
extern const StyleRecord dialogButtonStyle;
extern const StyleRecord dialogLeftButtonStyle;
extern const StyleRecord QSS_HINT_RIGHT_BUTTON;
extern const StyleRecord QSS_BANNER_LABEL;
extern const StyleRecord QSS_GREY_ON_BLUE;
extern const StyleRecord QSS_BORDERLESS_EDIT;
extern const StyleRecord QSS_TEXT_EDIT;
extern const StyleRecord QSS_SOLID_TEXT;
extern const StyleRecord QSS_UNDERLINED_EDIT;
extern const StyleRecord QSS_PASSWORD_EDIT;
extern const StyleRecord QSS_CODE_EDIT;
extern const StyleRecord QSS_LINK_TEXT;
extern const StyleRecord QSS_GREEN_BUTTON;
extern const StyleRecord QSS_RED_BUTTON;
extern const StyleRecord QSS_BLACK_TEXT;
extern const StyleRecord QSS_ENABLED_BUTTON;

// Both share one text with markers for item height and width; only their numbers differ, 60 and
// 70.
extern const ListViewStyle QSS_LIST_VIEW;
extern const ListViewStyle QSS_DEVICE_LIST_VIEW;
