/*
 * Defines the style sheet texts that pages share, as plain strings, StyleRecords and
 * ListViewStyles. The plain strings are complete as they stand, while each StyleRecord text leaves
 * the font size open as a marker and is paired with a number. The list view texts leave the item
 * height and width open instead. Records with the same look share one text, so an edit to that
 * text changes all of them. The objects are built in the order they are written here, which
 * matters where one reads another.
 */
#include "StyleConstants.h"

// The font declaration with an open size. It is a macro because adjacent string literals are
// joined at compile time, which also works inside QStringLiteral, where a variable could not
// stand. The %1 is for QString::arg(); a percent sign followed by a digit anywhere else in these
// texts would be taken as a marker too.
#define F "font: %1px \"Microsoft YaHei\";"

const QString QSS_NO_BORDER = QStringLiteral("border:none;");
const QString QSS_TITLE_BAR_BACKGROUND = QStringLiteral("background-color: #0090ff;");
const QString QSS_PAGE_BACKGROUND = QStringLiteral("background-color: #ececec; color: black;");
// Order counts: the width for all sides comes first, then the top side overrides it. Swapped, the
// line would vanish.
const QString QSS_TOP_LINE = QStringLiteral(
    "border-style:solid; border-width: 0px; border-top-width:1px; border-color:#e4e4e4;");

namespace {
// Texts used by more than one record. They are pointers, not literals, at the place of use, hence
// QString::fromLatin1() there instead of QStringLiteral.
const char* const kBlueButton = "color:white; background-color: #0090ff; border-radius: 3px; " F;
const char* const kTabText = "border-width: 0px; border-radius: 3px; color: #9e9e9e; " F;
const char* const kTabTextSelected = "border-width: 0px; border-radius: 3px; color: #0090ff; " F;
}

const StyleRecord QSS_ROUNDED_EDIT{QStringLiteral(
    "border-style:solid; border-radius:5px; border-width:1px; border-color:#e4e4e4; " F), 14};
const StyleRecord QSS_BLUE_BUTTON{QString::fromLatin1(kBlueButton), 16};
const StyleRecord QSS_BLUE_BUTTON_SMALL{QString::fromLatin1(kBlueButton), 14};
// Tab and option records draw on the same two texts and differ only in their numbers, so a new
// colour in kTabText changes both the tabs and the options.
const StyleRecord QSS_TAB_TEXT{QString::fromLatin1(kTabText), 13};
const StyleRecord QSS_TAB_TEXT_SELECTED{QString::fromLatin1(kTabTextSelected), 12};
const StyleRecord QSS_OPTION_TEXT{QString::fromLatin1(kTabText), 15};
const StyleRecord QSS_OPTION_TEXT_SELECTED{QString::fromLatin1(kTabTextSelected), 15};
// The navigation records have white text on a transparent background, so they are readable only
// over something darker, such as the blue of QSS_TITLE_BAR_BACKGROUND.
const StyleRecord QSS_NAV_MENU_BUTTON{QStringLiteral(
    "background-color: transparent; border:none; color:white; " F), 14};
const StyleRecord QSS_NAV_LEFT_BUTTON{QStringLiteral(
    "background-color: transparent; text-align: left center; margin-left: 6px; border:none; "
    "color:white; " F), 14};
const StyleRecord QSS_NAV_RIGHT_BUTTON{QStringLiteral(
    "background-color: transparent; text-align: center; margin-right: 6px; border:none; "
    "color:white; " F), 14};
const StyleRecord QSS_NAV_TITLE{QStringLiteral(
    "background-color: transparent; color:white; border: none; " F), 14};
const StyleRecord QSS_WHITE_ROUNDED_FIELD{QStringLiteral(
    "background-color: white; border-width:1px; border-style:solid; border-radius:5px; "
    "border-color:#e4e4e4; color:#000000; " F), 14};
// SearchBar spells out these same declarations for its edit, so a change here does not reach that
// widget.
const StyleRecord QSS_SEARCH_EDIT{QStringLiteral(
    "border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
    "border-top-right-radius:0px; border-bottom-right-radius:0px; border-color:#e4e4e4; " F), 14};
// Draws a top line only, unlike the button in SearchBar, which has a bottom line as well.
const StyleRecord QSS_LIST_SEARCH_BUTTON{QStringLiteral(
    "border-width:0px; border-top-width:1px; border-style:solid; border-left-width:0px; "
    "border-right-width:0px; border-top-left-radius:0px; border-bottom-left-radius:0px; "
    "border-color:#e4e4e4; color:#8c8c8c; " F), 14};
const StyleRecord QSS_LIST_CAPTION{QStringLiteral(
    "color:#505050; border-style:solid; border-width: 0px; border-top-width:1px; "
    "border-color: #e4e4e4; " F), 12};
// This record and the next two differ in which lines remain: each starts with 1px on all sides and
// removes left and right, then this one drops the bottom, the next one the top, and QSS_ROW_LINES
// neither.
const StyleRecord QSS_ROW_TOP_LINE{QStringLiteral(
    F " border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
    "border-bottom-width:0px; border-color:#e4e4e4;"), 14};
const StyleRecord QSS_ROW_BOTTOM_LINE{QStringLiteral(
    F " border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
    "border-top-width:0px; border-color:#e4e4e4;"), 14};
const StyleRecord QSS_ROW_LINES{QStringLiteral(
    F " border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
    "border-color:#e4e4e4;"), 15};
const StyleRecord QSS_PLAIN_TEXT{QStringLiteral("border:none; " F), 15};
const StyleRecord QSS_GREY_ROW_BOTTOM_LINE{QStringLiteral(
    F " background-color: #ececec; border-style:solid; border-width:1px; border-left-width:0px; "
    "border-right-width:0px; border-top-width:0px; border-color:#e4e4e4;"), 14};
// The dialog styles stack into one panel: the title rounds the upper corners, a single button both
// lower ones, and a pair of buttons one lower corner each. All share the alpha of 230 out of 255,
// about 90 percent opaque, so a change to one part alone would show as a seam.
const StyleRecord dialogTitleStyle{QStringLiteral(
    "border-style:solid; border-top-left-radius:5px; border-top-right-radius:5px; "
    "border-width: 0px; " F " color:black; background-color:rgba(255,255,255,230);"), 15};
const StyleRecord dialogButtonStyle{QStringLiteral(
    "border-style:solid; border-bottom-left-radius:5px; border-bottom-right-radius:5px; "
    "border-width: 0px; border-top-width: 1px; border-color:#e4e4e4; color:#0090ff; " F
    " background-color:rgba(255,255,255,230);"), 15};
const StyleRecord dialogLeftButtonStyle{QStringLiteral(
    "border-style:solid; border-bottom-left-radius:5px; border-width: 0px; border-top-width: 1px; "
    "border-color:#e4e4e4; color:#0090ff; " F " background-color:rgba(255,255,255,230);"), 15};
// The right half of a button pair; its left border is the dividing line, which
// dialogLeftButtonStyle does not draw.
const StyleRecord QSS_HINT_RIGHT_BUTTON{QStringLiteral(
    "border-style:solid; border-bottom-right-radius:5px; border-width: 0px; border-top-width: 1px; "
    "border-left-width:1px; border-color:#e4e4e4; color:#0090ff; " F
    " background-color:rgba(255,255,255,230);"), 15};
const StyleRecord QSS_BANNER_LABEL{QStringLiteral(
    "border-width: 0px; border-color:#e4e4e4; " F), 24};
const StyleRecord QSS_GREY_ON_BLUE{QStringLiteral(
    "color:#b3b3b3; background-color: #0090ff; border:none; border-color: #e4e4e4; " F), 16};
const StyleRecord QSS_BORDERLESS_EDIT{QStringLiteral("border-style:solid; border:none; " F), 14};
// The selector keeps the border and padding off child widgets, which a bare list of declarations
// would also reach. The font has to stay inside the braces.
const StyleRecord QSS_TEXT_EDIT{QStringLiteral(
    "QTextEdit{border-style:solid; border-width:1px; border-left-width:0px; border-right-width:0px; "
    "padding-left:12px; padding:12px; border-color:#e4e4e4; " F "}"), 14};
const StyleRecord QSS_SOLID_TEXT{QStringLiteral("border-style:solid; border-width:0px; " F), 14};
const StyleRecord QSS_UNDERLINED_EDIT{QStringLiteral(
    "border-style:solid; border-width:0px; border-bottom-width:1px; border-color:#e4e4e4; " F
    " color:black;"), 14};
const StyleRecord QSS_PASSWORD_EDIT{QStringLiteral(
    "border-style:solid; border-width:0px; border-top-width:0px; border-color:#e4e4e4; " F), 14};
const StyleRecord QSS_CODE_EDIT{QStringLiteral("color: black; border-radius: 3px; " F), 14};
const StyleRecord QSS_LINK_TEXT{QStringLiteral("color:rgb(0,115,180); " F " border-radius:3px;"), 14};
const StyleRecord QSS_GREEN_BUTTON{QStringLiteral(
    "color:white; background-color: rgb(80,236,80); border-radius: 3px; " F), 15};
const StyleRecord QSS_RED_BUTTON{QStringLiteral(
    "color:white; background-color: rgb(236,80,80); border-radius: 3px; " F), 15};
const StyleRecord QSS_BLACK_TEXT{QStringLiteral("color:black; border-width: 0px; " F), 14};
// Needs selectors because the colour depends on the enabled state, which bare declarations cannot
// express. Both rules use the same marker, %0, so one replacement sets the font size in both.
const StyleRecord QSS_ENABLED_BUTTON{QStringLiteral(
    "QPushButton:!enabled{color:white; background-color: #a0a0a0; border-radius: 3px; "
    "font: %0px \"Microsoft YaHei\"} QPushButton:enabled{color:white; background-color: #0090ff; "
    "border-radius: 3px; font: %0px \"Microsoft YaHei\"};"), 15};

// Two markers, height first and width second, so chained arg() calls must pass them in that order.
const ListViewStyle QSS_LIST_VIEW{QStringLiteral(
    "QListView::item{height:%1px;width: %2px}"
    "QListView {background-color: #ececec;background-attachment: fixed; }"), 60};
// Copies the text of QSS_LIST_VIEW and must therefore stay below it: globals in one source file
// are initialised from top to bottom, and above it the text would not exist yet.
const ListViewStyle QSS_DEVICE_LIST_VIEW{QSS_LIST_VIEW.styleSheet, 70};

#undef F
