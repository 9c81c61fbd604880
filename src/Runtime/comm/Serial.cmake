# Serial PLC drivers: the polling engine and its protocol services.
# Further families add their files to ORVO_SERIAL_SOURCES in SerialFamilies.cmake.
set(ORVO_SERIAL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/DriverMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverMessage.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialRecordLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialRecordLayout.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialReply.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialService.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialTraits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialTraits.h
  ${CMAKE_CURRENT_LIST_DIR}/ModbusService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModbusService.h
  ${CMAKE_CURRENT_LIST_DIR}/DvpService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DvpService.h
  ${CMAKE_CURRENT_LIST_DIR}/FatekService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FatekService.h)
include(${CMAKE_CURRENT_LIST_DIR}/SerialFamilies.cmake OPTIONAL)
# A shared work tree may list files not written yet; a developer build
# leaves them out, CI never does.
if(ORVO_SKIP_INCOMPLETE_TESTS)
  foreach(src ${ORVO_SERIAL_SOURCES})
    if(NOT EXISTS ${src})
      message(WARNING "orvo_comm_serial: ${src} missing")
      list(REMOVE_ITEM ORVO_SERIAL_SOURCES ${src})
    endif()
  endforeach()
endif()
add_library(orvo_comm_serial STATIC ${ORVO_SERIAL_SOURCES})
target_include_directories(orvo_comm_serial PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_comm_serial PUBLIC orvo_comm)
