# PLC link layer: service interface, registry, variable engine, tunnel.
add_library(orvo_comm STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CommService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommRegistry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VariableList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DriverService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TunnelPacket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneRelayDirectory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectFileGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RWSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommService.h
  ${CMAKE_CURRENT_LIST_DIR}/CommRegistry.h
  ${CMAKE_CURRENT_LIST_DIR}/CommDriverFactory.h
  ${CMAKE_CURRENT_LIST_DIR}/CommVariable.h
  ${CMAKE_CURRENT_LIST_DIR}/CommConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/CommUpdate.h
  ${CMAKE_CURRENT_LIST_DIR}/ValueUpdate.h
  ${CMAKE_CURRENT_LIST_DIR}/SharedValue.h
  ${CMAKE_CURRENT_LIST_DIR}/VariableList.h
  ${CMAKE_CURRENT_LIST_DIR}/DriverConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/DriverService.h
  ${CMAKE_CURRENT_LIST_DIR}/TunnelPacket.h
  ${CMAKE_CURRENT_LIST_DIR}/UartCfg.h
  ${CMAKE_CURRENT_LIST_DIR}/TunnelDestination.h
  ${CMAKE_CURRENT_LIST_DIR}/InFlightSlot.h
  ${CMAKE_CURRENT_LIST_DIR}/SceneRelayDirectory.h
  ${CMAKE_CURRENT_LIST_DIR}/ConnectFileGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/RWSocket.h)
target_include_directories(orvo_comm PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_comm PUBLIC Qt5::Core Qt5::Network)
# Scene folders are in the user's documents.
target_link_libraries(orvo_comm PRIVATE orvo_locations)
