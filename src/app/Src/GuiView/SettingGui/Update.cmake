# orvo_update: the update client (download, signed version description,
# new-version dialog, hand-over to orvoupdate).
find_package(Qt5 5.12 REQUIRED COMPONENTS Widgets Network Xml)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)

set(ORVO_UPDATE_SOURCES
  FileDownload.cpp
  UpdateIntegrity.cpp
  VersionCheck.cpp
  NewVerInfoPage.cpp
  UpdateStateFile.cpp
  Autoupdate.cpp)
list(TRANSFORM ORVO_UPDATE_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(ORVO_UPDATE_PRESENT)
foreach(src ${ORVO_UPDATE_SOURCES})
  if(EXISTS ${src})
    list(APPEND ORVO_UPDATE_PRESENT ${src})
  endif()
endforeach()
add_library(orvo_update STATIC ${ORVO_UPDATE_PRESENT})
target_include_directories(orvo_update PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_update PUBLIC orvo_protocol orvo_widgets Qt5::Widgets Qt5::Network Qt5::Xml
  PRIVATE PkgConfig::SODIUM)
