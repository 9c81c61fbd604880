# Every built-in driver family, registered in one call.
add_library(orvo_comm_drivers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CommDrivers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommDrivers.h)
target_include_directories(orvo_comm_drivers PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_comm_drivers PUBLIC orvo_comm_s7 orvo_comm_modbustcp orvo_comm_serial)
