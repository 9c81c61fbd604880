# Cloud records, lists and the local cache database. The push header is
# compiled into orvo_network, which needs it.
file(GLOB ORVO_DATA_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
list(REMOVE_ITEM ORVO_DATA_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/NotifyInfoIncludeHeader.cpp)
if(ORVO_DATA_SOURCES)
  add_library(orvo_data STATIC ${ORVO_DATA_SOURCES})
  target_include_directories(orvo_data PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(orvo_data PUBLIC orvo_app orvo_network orvo_session SQLite::SQLite3 Qt5::Core)
endif()
