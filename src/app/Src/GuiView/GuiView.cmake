# orvo_gui: the client's pages (main window and its tabs, sign-in pages).
find_package(Qt5 5.12 REQUIRED COMPONENTS Widgets Multimedia LinguistTools)

file(GLOB_RECURSE ORVO_GUI_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
# The update client is a library of its own (orvo_update).
include(${CMAKE_CURRENT_SOURCE_DIR}/SettingGui/Update.cmake OPTIONAL)
if(ORVO_UPDATE_SOURCES)
  list(REMOVE_ITEM ORVO_GUI_SOURCES ${ORVO_UPDATE_SOURCES})
endif()

# The Chinese translation is compiled at build time into a resource.
set(ORVO_TS_FILE ${CMAKE_CURRENT_SOURCE_DIR}/../translations/orvo_zh_CN.ts)
set(ORVO_QM_DIR ${CMAKE_CURRENT_BINARY_DIR}/lang)
add_custom_command(
  OUTPUT ${ORVO_QM_DIR}/orvo_zh_CN.qm
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVO_QM_DIR}
  COMMAND Qt5::lrelease -silent ${ORVO_TS_FILE} -qm ${ORVO_QM_DIR}/orvo_zh_CN.qm
  DEPENDS ${ORVO_TS_FILE}
  COMMENT "Compiling orvo_zh_CN.qm"
  VERBATIM)
file(WRITE ${ORVO_QM_DIR}/language.qrc.in
  "<RCC><qresource prefix=\"/Language/Multilingual\"><file>orvo_zh_CN.qm</file></qresource></RCC>\n")
configure_file(${ORVO_QM_DIR}/language.qrc.in ${ORVO_QM_DIR}/language.qrc COPYONLY)
add_custom_command(
  OUTPUT ${ORVO_QM_DIR}/qrc_language.cpp
  COMMAND ${ORVO_RCC} -name orvo_language ${ORVO_QM_DIR}/language.qrc -o ${ORVO_QM_DIR}/qrc_language.cpp
  DEPENDS ${ORVO_QM_DIR}/language.qrc ${ORVO_QM_DIR}/orvo_zh_CN.qm
  COMMENT "Compiling language resource"
  VERBATIM)
add_library(orvo_gui_rc OBJECT ${ORVO_QM_DIR}/qrc_language.cpp)
target_link_libraries(orvo_gui_rc PRIVATE Qt5::Core)
set_target_properties(orvo_gui_rc PROPERTIES AUTOMOC OFF)

add_library(orvo_gui STATIC ${ORVO_GUI_SOURCES})
target_include_directories(orvo_gui PUBLIC
  ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_SOURCE_DIR}/MainGui
  ${CMAKE_CURRENT_SOURCE_DIR}/DeviceGui
  ${CMAKE_CURRENT_SOURCE_DIR}/DeviceGui/DGroupManage
  ${CMAKE_CURRENT_SOURCE_DIR}/PreLoginGui
  ${CMAKE_CURRENT_SOURCE_DIR}/HomeGui
  ${CMAKE_CURRENT_SOURCE_DIR}/SettingGui
  ${CMAKE_CURRENT_SOURCE_DIR}/HomeGui/AlarmMonitorSetting)
target_sources(orvo_gui INTERFACE $<TARGET_OBJECTS:orvo_gui_rc>)
target_link_libraries(orvo_gui PUBLIC orvo_app orvo_data orvo_widgets Qt5::Widgets Qt5::Multimedia)
if(TARGET orvo_update)
  target_link_libraries(orvo_gui PUBLIC orvo_update)
endif()
# Pages that land separately are used once their sources are in the tree.
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/MainGui/NotifyPage.cpp)
  target_compile_definitions(orvo_gui PUBLIC ORVO_HAVE_NOTIFY_PAGE=1)
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/PreLoginGui/UserLoginPage.cpp)
  target_compile_definitions(orvo_gui PUBLIC ORVO_HAVE_LOGIN_PAGE=1)
endif()
# Scene downloads unpack packed bodies themselves, a piece at a time.
find_package(ZLIB REQUIRED)
target_link_libraries(orvo_gui PRIVATE ZLIB::ZLIB)
# Remote programming's serial bridge.
find_package(Qt5 REQUIRED COMPONENTS SerialPort)
target_link_libraries(orvo_gui PUBLIC Qt5::SerialPort)
# The scene pages run scenes in the runtime window and fill the PLC links'
# view of the running scene.
target_link_libraries(orvo_gui PUBLIC orvo_runtimewindow orvo_comm)
