# Modbus TCP driver: connection, hub and driver service on orvo_comm.
add_library(orvo_comm_modbustcp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MBUSDATA.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusRequest.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusTunnelMessage.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusTunnelMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusMSG.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusMSG.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tcpModbus.h
  ${CMAKE_CURRENT_LIST_DIR}/tcpModbus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusService.h
  ${CMAKE_CURRENT_LIST_DIR}/TcpModbusService.cpp)
target_include_directories(orvo_comm_modbustcp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_comm_modbustcp PUBLIC orvo_comm Qt5::Core Qt5::Network)
