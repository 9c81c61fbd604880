# Precompiled Qt headers. Nearly every object of the tree (libraries, test
# programs, stand-ins, benchmarks) includes much of QtCore, QtGui and
# QtWidgets, and parsing those headers again in each one is most of an
# object's time. orvo_precompile_qt_headers(), called once every target is
# defined, makes every C++ target that uses Qt include one of them.
#
# Only with clang. Clang maps its precompiled header (some 40 MB of whole
# Qt modules) and reads what an object uses of it; GCC reads all of its own
# (150 to 220 MB) into every compiler process, and measured on this code
# that cost more than parsing the headers did, so a GCC tree parses them.
#
# The main tree shares one header among all its targets: clang takes a
# header made with fewer definitions than an object has, and Qt asks for
# -fPIC everywhere, which wins over the programs' -fPIE. The headers below
# are chosen so that none of them looks at the per-module QT_*_LIB
# definitions, which differ from target to target; QtTest's own headers do
# (QTEST_MAIN picks the application class from QT_WIDGETS_LIB), so they
# stay out. The fuzz tree builds its libraries with their own sanitizer
# flags, which a shared header cannot serve: there every library with
# enough sources makes its own.
option(ORVO_PRECOMPILED_HEADERS "Precompile the Qt headers" ON)

# The Qt headers the sources include most (a few dozen times or more):
# loading a header made of whole modules costs more than it saves in a
# source that includes only a few of them.
set(ORVO_PCH_HEADERS
  <QtCore/QByteArray> <QtCore/QCommandLineParser> <QtCore/QCoreApplication> <QtCore/QCryptographicHash>
  <QtCore/QDataStream> <QtCore/QDateTime> <QtCore/QDeadlineTimer> <QtCore/QDebug>
  <QtCore/QDir> <QtCore/QElapsedTimer> <QtCore/QEvent> <QtCore/QEventLoop>
  <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QHash> <QtCore/QList>
  <QtCore/QMap> <QtCore/QMetaType> <QtCore/QModelIndex> <QtCore/QMutex>
  <QtCore/QMutexLocker> <QtCore/QObject> <QtCore/QPair> <QtCore/QPoint>
  <QtCore/QPointer> <QtCore/QProcess> <QtCore/QRandomGenerator> <QtCore/QRect>
  <QtCore/QRegularExpression> <QtCore/QResource> <QtCore/QScopeGuard> <QtCore/QSet>
  <QtCore/QSettings> <QtCore/QSize> <QtCore/QSocketNotifier> <QtCore/QStandardPaths>
  <QtCore/QString> <QtCore/QStringList> <QtCore/QTemporaryDir> <QtCore/QTextCodec>
  <QtCore/QTextStream> <QtCore/QThread> <QtCore/QTime> <QtCore/QTimer>
  <QtCore/QTimerEvent> <QtCore/QTranslator> <QtCore/QUrl> <QtCore/QVariant>
  <QtCore/QVector> <QtCore/QtDebug> <QtCore/QtEndian> <QtCore/QtMath>
  <QtGui/QBrush> <QtGui/QColor> <QtGui/QCursor> <QtGui/QFont>
  <QtGui/QFontInfo> <QtGui/QFontMetrics> <QtGui/QImage> <QtGui/QKeyEvent>
  <QtGui/QMouseEvent> <QtGui/QPainter> <QtGui/QPalette> <QtGui/QPen>
  <QtGui/QPixmap> <QtGui/QPolygon> <QtGui/QRegExpValidator> <QtGui/QStandardItemModel>
  <QtGui/QTextBlock> <QtGui/QTransform> <QtNetwork/QHostAddress> <QtNetwork/QNetworkDatagram>
  <QtNetwork/QTcpServer> <QtNetwork/QTcpSocket> <QtNetwork/QUdpSocket> <QtSql/QSqlDatabase>
  <QtSql/QSqlError> <QtSql/QSqlQuery> <QtWidgets/QAction> <QtWidgets/QApplication>
  <QtWidgets/QCheckBox> <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QFileDialog>
  <QtWidgets/QFrame> <QtWidgets/QGraphicsItem> <QtWidgets/QGraphicsProxyWidget> <QtWidgets/QGraphicsScene>
  <QtWidgets/QGraphicsSceneMouseEvent> <QtWidgets/QGraphicsView> <QtWidgets/QGridLayout> <QtWidgets/QHBoxLayout>
  <QtWidgets/QHeaderView> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QListView>
  <QtWidgets/QMenu> <QtWidgets/QMessageBox> <QtWidgets/QPushButton> <QtWidgets/QScrollBar>
  <QtWidgets/QScroller> <QtWidgets/QSlider> <QtWidgets/QStyle> <QtWidgets/QStyleFactory>
  <QtWidgets/QStyleOptionGraphicsItem> <QtWidgets/QTableWidget> <QtWidgets/QTextEdit> <QtWidgets/QToolButton>
  <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
# The shared header takes whole modules: test programs include QtTest,
# which includes all of QtCore itself, and clang reads only what an object
# uses of the header.
set(ORVO_PCH_MODULE_HEADERS
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtNetwork/QtNetwork>
  ${ORVO_PCH_HEADERS})

# Clang refuses a header made without threads in an object with them, and
# a few libraries bring -pthread from pkg-config: every object of the main
# tree gets it (Qt's programs link the thread library anyway).
if(ORVO_PRECOMPILED_HEADERS AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT ORVO_BUILD_FUZZ)
  add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-pthread>")
endif()

# A library with fewer sources than this does not win back the time its own
# precompiled header takes (only where it cannot share one).
set(ORVO_PCH_OWN_MIN_SOURCES 4)

# For a target whose flags do not fit the shared header (say -pthread from a
# pkg-config package, which defines _REENTRANT): it makes its own.
function(orvo_own_qt_pch target)
  if(ORVO_PRECOMPILED_HEADERS)
    target_precompile_headers(${target} PRIVATE ${ORVO_PCH_HEADERS})
    # ccache hands out a precompiled header made in another tree; without
    # this, clang rejects it for the header file's newer time.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
    endif()
  endif()
endfunction()

# One target that only makes the shared precompiled Qt headers, with the
# extra compile options given after the name.
function(_orvo_shared_qt_pch name)
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp)
  # Qt5::Core only: the objects that use it all have QtCore's definitions
  # (QT_CORE_LIB, QT_NO_DEBUG); the other modules' headers are found
  # through the same include folder.
  target_link_libraries(${name} PRIVATE Qt5::Core)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${ORVO_PCH_MODULE_HEADERS})
  # ccache hands out a header made in another tree; without this, clang
  # rejects it for the header files' newer times.
  target_compile_options(${name} PRIVATE ${ARGN} "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
endfunction()

# Sets ${out} to TRUE when TARGET links Qt, directly or through the
# libraries it links (static libraries may link each other in a cycle).
function(_orvo_pch_uses_qt target out)
  get_property(known GLOBAL PROPERTY _orvo_pch_qt_${target} SET)
  if(known)
    get_property(result GLOBAL PROPERTY _orvo_pch_qt_${target})
    set(${out} ${result} PARENT_SCOPE)
    return()
  endif()
  # Seen while it is being looked at: a cycle, which adds nothing.
  set_property(GLOBAL PROPERTY _orvo_pch_qt_${target} FALSE)
  set(result FALSE)
  get_target_property(type ${target} TYPE)
  set(libs)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(iface ${target} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND libs ${iface})
  endif()
  foreach(lib ${libs})
    if(lib MATCHES "^Qt5::")
      set(result TRUE)
      break()
    endif()
    if(lib MATCHES "^\\$<" OR NOT TARGET ${lib})
      continue()
    endif()
    _orvo_pch_uses_qt(${lib} sub)
    if(sub)
      set(result TRUE)
      break()
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _orvo_pch_qt_${target} ${result})
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(orvo_precompile_qt_headers)
  if(NOT ORVO_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  orvo_compiled_targets(targets)
  set(shared TRUE)
  if(ORVO_BUILD_FUZZ)
    set(shared FALSE)
  endif()
  if(shared)
    file(WRITE ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp.in "// Only carries the precompiled Qt headers.\n")
    configure_file(${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp.in ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp COPYONLY)
    _orvo_shared_qt_pch(orvo_qt_pch)
    # The same headers made at -O0, for the suites compiled at -O0 (clang
    # takes a header only at the optimisation it was made with).
    set(variants)
    foreach(t ${targets})
      get_target_property(variant ${t} ORVO_QT_PCH_VARIANT)
      if(variant)
        list(APPEND variants ${variant})
      endif()
    endforeach()
    if("O0" IN_LIST variants)
      _orvo_shared_qt_pch(orvo_qt_pch_O0 -O0)
    endif()
  endif()
  foreach(t ${targets})
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(off ${t} DISABLE_PRECOMPILE_HEADERS)
    if(own OR reuse OR off OR t MATCHES "^orvo_qt_pch")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    set(cxx ${sources})
    list(FILTER cxx INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT cxx)
      continue()
    endif()
    _orvo_pch_uses_qt(${t} qt)
    if(NOT qt)
      continue()
    endif()
    get_target_property(variant ${t} ORVO_QT_PCH_VARIANT)
    if(shared AND variant)
      target_precompile_headers(${t} REUSE_FROM orvo_qt_pch_${variant})
    elseif(shared)
      target_precompile_headers(${t} REUSE_FROM orvo_qt_pch)
    else()
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        continue()
      endif()
      list(LENGTH cxx n)
      if(n GREATER_EQUAL ORVO_PCH_OWN_MIN_SOURCES)
        orvo_own_qt_pch(${t})
      endif()
    endif()
  endforeach()
endfunction()
