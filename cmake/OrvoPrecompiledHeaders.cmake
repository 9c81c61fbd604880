# Precompiled Qt headers. Nearly every object of the tree (libraries, test
# programs, stand-ins, benchmarks) includes much of QtCore, QtGui and
# QtWidgets, and parsing those headers again in each one was most of the
# build's time. orvo_precompile_qt_headers(), called once every target is
# defined, compiles them twice, into orvo_qt_pch for the libraries and
# programs and into orvo_qt_test_pch for whatever links QtTest, and makes
# every C++ target that uses Qt include one of them.
#
# A precompiled header serves libraries and programs alike: all objects
# share the compiler flags (Qt asks for -fPIC everywhere, and it wins over
# the programs' -fPIE), and the headers below are chosen so that none of
# them looks at the per-module QT_*_LIB definitions, which differ from
# target to target (GCC accepts definitions the header was not made with as
# long as it does not use them). QtTest's own headers do (QTEST_MAIN picks
# the application class from QT_WIDGETS_LIB), so they stay out; so does the
# QtSql umbrella. GCC checks the rest: a target whose flags do not fit gets
# a -Winvalid-pch warning and parses the headers as before.
#
# Clang refuses a precompiled header made with other flags outright, and
# the fuzz tree builds its libraries with their own sanitizer flags, so
# there every library with enough sources makes its own instead.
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
# Test programs include QtTest, which includes all of QtCore itself: for
# them whole modules pay.
set(ORVO_PCH_TEST_HEADERS
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets> <QtNetwork/QtNetwork>
  ${ORVO_PCH_HEADERS})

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

# Targets defined under DIR and its subdirectories.
function(_orvo_pch_collect dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _orvo_pch_collect(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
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
  if(NOT ORVO_PRECOMPILED_HEADERS)
    return()
  endif()
  _orvo_pch_collect(${CMAKE_SOURCE_DIR} targets)
  set(shared TRUE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(shared FALSE)
  endif()
  if(shared)
    file(WRITE ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp.in "// Only carries the precompiled Qt headers.\n")
    configure_file(${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp.in ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp COPYONLY)
    foreach(donor orvo_qt_pch orvo_qt_test_pch)
      add_library(${donor} OBJECT ${CMAKE_BINARY_DIR}/orvo_qt_pch.cpp)
      # Qt5::Core only: GCC wants every definition the header was made
      # with (QT_CORE_LIB, QT_NO_DEBUG) in each object that uses it, and
      # QtCore's are the ones all Qt users have. The other modules' headers
      # are found through the same include folder.
      target_link_libraries(${donor} PRIVATE Qt5::Core)
      set_target_properties(${donor} PROPERTIES AUTOMOC OFF)
    endforeach()
    target_precompile_headers(orvo_qt_pch PRIVATE ${ORVO_PCH_HEADERS})
    target_precompile_headers(orvo_qt_test_pch PRIVATE ${ORVO_PCH_TEST_HEADERS})
  endif()
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(imported ${t} IMPORTED)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(off ${t} DISABLE_PRECOMPILE_HEADERS)
    if(imported OR own OR reuse OR off)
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
    if(shared)
      get_target_property(direct ${t} LINK_LIBRARIES)
      if("Qt5::Test" IN_LIST direct)
        target_precompile_headers(${t} REUSE_FROM orvo_qt_test_pch)
      else()
        target_precompile_headers(${t} REUSE_FROM orvo_qt_pch)
      endif()
    elseif(NOT type STREQUAL "EXECUTABLE")
      list(LENGTH cxx n)
      if(n GREATER_EQUAL ORVO_PCH_OWN_MIN_SOURCES)
        orvo_own_qt_pch(${t})
      endif()
    endif()
  endforeach()
endfunction()
