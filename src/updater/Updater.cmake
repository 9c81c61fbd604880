# The updater program and the library its tests link.
add_library(orvo_updater STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/UpdateEntry.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/UpdateJournal.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Updater.cpp)
target_include_directories(orvo_updater PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(orvo_updater PUBLIC Qt5::Core orvo_platform)

add_executable(orvoupdate ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
target_link_libraries(orvoupdate PRIVATE orvo_updater Qt5::Core Qt5::Widgets)

if(WIN32)
  # Administrator rights: the program folder is under Program Files.
  set_target_properties(orvoupdate PROPERTIES WIN32_EXECUTABLE ON)
  if(MSVC)
    target_sources(orvoupdate PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/orvoupdate.manifest)
  else()
    target_sources(orvoupdate PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/orvoupdate.rc)
  endif()
endif()
