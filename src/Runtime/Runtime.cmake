# HMI runtime services: the tag service on top of the PLC link layer.
file(GLOB ORVO_RUNTIME_HMISERVICE
  ${CMAKE_CURRENT_LIST_DIR}/hmiservice/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hmiservice/*.h)
find_package(Qt5 5.12 REQUIRED COMPONENTS Multimedia Sql)
add_library(orvo_runtime STATIC ${ORVO_RUNTIME_HMISERVICE})
target_include_directories(orvo_runtime PUBLIC ${CMAKE_CURRENT_LIST_DIR}/hmiservice)
target_link_libraries(orvo_runtime PUBLIC orvo_comm Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Multimedia Qt5::Sql)

# Process-wide runtime values read by screens, keypads and items.
target_sources(orvo_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/globals/RuntimeGlobals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals/RuntimeGlobals.h
  ${CMAKE_CURRENT_LIST_DIR}/globals/TextGraphLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals/TextGraphLists.h)
target_include_directories(orvo_runtime PUBLIC ${CMAKE_CURRENT_LIST_DIR}/globals)

# The readers and checks of the files a scene brings.
target_sources(orvo_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/CheckedTranslator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/CheckedTranslator.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/TranslationFileCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/TranslationFileCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/BoundedStream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/BoundedStream.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ResourceFileCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ResourceFileCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ScenePictureCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ScenePictureCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ProjectIndex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ProjectIndex.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/SceneDamage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/SceneDamage.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/SceneFileCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/SceneFileCheck.h
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ScreenPropertyReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scenefile/ScreenPropertyReader.h)
target_include_directories(orvo_runtime PUBLIC ${CMAKE_CURRENT_LIST_DIR}/scenefile)

# Exports are written whole through the platform's file writer.
target_link_libraries(orvo_runtime PRIVATE orvo_platform)

# The data-log writer binds its rows through SQLite itself.
target_link_libraries(orvo_runtime PRIVATE SQLite::SQLite3)

# The picture check unpacks a gzipped SVG within a bound before Qt's
# reader, which unpacks it whole, sees it.
find_package(ZLIB REQUIRED)
target_link_libraries(orvo_runtime PRIVATE ZLIB::ZLIB)
# Statements on a scene's databases are stopped at a bound.
target_link_libraries(orvo_runtime PRIVATE orvo_platform_sql)
