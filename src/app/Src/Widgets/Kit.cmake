# orvo_widgets: the client widget kit and its utilities.
find_package(Qt5 5.12 REQUIRED COMPONENTS Multimedia MultimediaWidgets)

set(ORVO_KIT_DIR ${CMAKE_CURRENT_SOURCE_DIR})
file(GLOB ORVO_KIT_SOURCES CONFIGURE_DEPENDS ${ORVO_KIT_DIR}/*.cpp)
list(REMOVE_ITEM ORVO_KIT_SOURCES ${ORVO_KIT_DIR}/ClientSession.cpp)

# Build-time resources: pictures drawn by a generator and the pinyin table
# made from Debian's Unihan readings (package unicode-data).
add_executable(KitImageGenerator ${ORVO_KIT_DIR}/resources/KitImageGenerator.cpp)
find_package(Qt5 REQUIRED COMPONENTS Svg)
target_link_libraries(KitImageGenerator PRIVATE Qt5::Gui Qt5::Svg)
add_executable(PinyinTableGenerator ${ORVO_KIT_DIR}/resources/PinyinTableGenerator.cpp)
target_link_libraries(PinyinTableGenerator PRIVATE Qt5::Core Qt5::Sql)

set(ORVO_UNIHAN_READINGS /usr/share/unicode/Unihan_Readings.txt.bz2 CACHE FILEPATH
    "Unihan readings file the pinyin table is made from")
set(ORVO_KIT_GEN ${CMAKE_CURRENT_BINARY_DIR}/kitgen)
add_custom_command(
  OUTPUT ${ORVO_KIT_GEN}/data.db
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVO_KIT_GEN}
  COMMAND sh -c "bzcat '${ORVO_UNIHAN_READINGS}' > '${ORVO_KIT_GEN}/Unihan_Readings.txt'"
  COMMAND PinyinTableGenerator ${ORVO_KIT_GEN}/Unihan_Readings.txt ${ORVO_KIT_GEN}/data.db
  COMMAND ${CMAKE_COMMAND} -E remove ${ORVO_KIT_GEN}/Unihan_Readings.txt
  DEPENDS PinyinTableGenerator ${ORVO_UNIHAN_READINGS}
  COMMENT "Generating pinyin table data.db"
  VERBATIM)
add_custom_command(
  OUTPUT ${ORVO_KIT_GEN}/kit.qrc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ORVO_KIT_GEN}/images
  COMMAND KitImageGenerator ${ORVO_KIT_GEN}/images ${ORVO_KIT_GEN}/kit.qrc ${ORVO_KIT_GEN}/data.db
  DEPENDS KitImageGenerator ${ORVO_KIT_GEN}/data.db
  COMMENT "Drawing kit pictures"
  VERBATIM)
add_custom_command(
  OUTPUT ${ORVO_KIT_GEN}/qrc_kit.cpp
  COMMAND ${ORVO_RCC} -name orvo_kit ${ORVO_KIT_GEN}/kit.qrc -o ${ORVO_KIT_GEN}/qrc_kit.cpp
  DEPENDS ${ORVO_KIT_GEN}/kit.qrc ${ORVO_KIT_GEN}/data.db KitImageGenerator
  COMMENT "Compiling kit resources"
  VERBATIM)

# The resource objects are handed to every program that links the kit, so
# the linker cannot drop their registration.
add_library(orvo_widgets_rc OBJECT ${ORVO_KIT_GEN}/qrc_kit.cpp ${ORVO_KIT_DIR}/resources/KitStartup.cpp)
target_include_directories(orvo_widgets_rc PRIVATE ${ORVO_KIT_DIR})
target_link_libraries(orvo_widgets_rc PRIVATE Qt5::Core)
set_target_properties(orvo_widgets_rc PROPERTIES AUTOMOC OFF)

add_library(orvo_widgets STATIC ${ORVO_KIT_SOURCES})
target_include_directories(orvo_widgets PUBLIC ${ORVO_KIT_DIR})
target_sources(orvo_widgets INTERFACE $<TARGET_OBJECTS:orvo_widgets_rc>)
add_dependencies(orvo_widgets orvo_widgets_rc)
target_link_libraries(orvo_widgets PUBLIC orvo_platform orvo_platform_widgets
  Qt5::Widgets Qt5::Sql Qt5::Multimedia Qt5::MultimediaWidgets)

install(FILES ${ORVO_KIT_DIR}/resources/65-orvo-yahei.conf
  DESTINATION share/fontconfig/conf.avail OPTIONAL)

# The generated pinyin table, for the programs that put it beside them.
set(ORVO_PINYIN_TABLE ${ORVO_KIT_GEN}/data.db CACHE INTERNAL "The generated pinyin table")
add_custom_target(orvo_pinyin_table DEPENDS ${ORVO_KIT_GEN}/data.db)

# The program's icon for the desktop menu: the tray picture at the hicolor
# sizes, installed by cmake/OrvoInstall.cmake.
set(ORVO_ICON_SIZES 16 24 32 48 64 128 256 CACHE INTERNAL "Sizes of the installed icon")
set(ORVO_ICON_DIR ${ORVO_KIT_GEN}/icons CACHE INTERNAL "Folder of the installed icon's sizes")
set(_orvo_icons)
foreach(size ${ORVO_ICON_SIZES})
  list(APPEND _orvo_icons ${ORVO_ICON_DIR}/${size}/${ORVO_APP_ID}.png)
endforeach()
list(APPEND _orvo_icons ${ORVO_ICON_DIR}/scalable/${ORVO_APP_ID}.svg)
add_custom_command(OUTPUT ${_orvo_icons}
  COMMAND KitImageGenerator --icons ${ORVO_ICON_DIR} ${ORVO_APP_ID} ${ORVO_ICON_SIZES}
  DEPENDS KitImageGenerator
  COMMENT "Drawing the program's icon"
  VERBATIM)
add_custom_target(orvo_icons ALL DEPENDS ${_orvo_icons})
