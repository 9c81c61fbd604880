# Request processors and the start-up controller sit here beside the cloud
# link; the program entry is main.cpp.
file(GLOB ORVO_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM ORVO_APP_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
if(ORVO_APP_SOURCES)
  add_library(orvo_app STATIC ${ORVO_APP_SOURCES})
  target_include_directories(orvo_app PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(orvo_app PUBLIC orvo_network orvo_session orvo_widgets orvo_platform Qt5::Widgets)
  # The start-up registers the runtime's drivers and item types.
  target_link_libraries(orvo_app PUBLIC orvo_comm_drivers orvo_runtimewindow)
  # and settles an update a kill cut short before anything else.
  target_link_libraries(orvo_app PRIVATE orvo_updater)
  # The group requests build cloud records and the records' lists call the
  # requests: the two static libraries depend on each other.
  if(TARGET orvo_data)
    target_link_libraries(orvo_app PUBLIC orvo_data)
  endif()
endif()
# The start-up reads the font configuration on a thread of its own.
find_package(PkgConfig QUIET)
if(TARGET orvo_app AND PKG_CONFIG_FOUND)
  pkg_check_modules(ORVO_FONTCONFIG IMPORTED_TARGET fontconfig)
  if(ORVO_FONTCONFIG_FOUND)
    target_link_libraries(orvo_app PRIVATE PkgConfig::ORVO_FONTCONFIG)
    target_compile_definitions(orvo_app PRIVATE ORVO_HAVE_FONTCONFIG=1)
  endif()
endif()
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_executable(Orvo ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(Orvo PRIVATE orvo_app orvo_widgets)
endif()
# The start-up controller builds the client's pages.
if(TARGET orvo_gui AND TARGET orvo_app)
  target_link_libraries(orvo_app PUBLIC orvo_gui)
endif()
if(TARGET Orvo AND TARGET orvo_gui)
  target_link_libraries(Orvo PRIVATE orvo_gui)
endif()
# The character keypads read their pinyin candidates from "data.db" beside
# the program.
if(TARGET Orvo)
  add_dependencies(Orvo orvo_pinyin_table)
  add_custom_command(TARGET Orvo POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ORVO_PINYIN_TABLE} $<TARGET_FILE_DIR:Orvo>/data.db
    VERBATIM)
endif()
