# S7-compatible lines through the remote box and the maker's LAN gateway.
add_library(orvo_comm_s7 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/S7Pdu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/S7Value.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoxMessage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/S7ReadPlanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/S7Connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/S7LineService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PpiMpiService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mpi300Service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UdpSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/L2Socket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UDPL1L2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GateWayConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GateWayService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/S7Pdu.h
  ${CMAKE_CURRENT_LIST_DIR}/S7Value.h
  ${CMAKE_CURRENT_LIST_DIR}/BoxMessage.h
  ${CMAKE_CURRENT_LIST_DIR}/S7ReadPlanner.h
  ${CMAKE_CURRENT_LIST_DIR}/S7Connection.h
  ${CMAKE_CURRENT_LIST_DIR}/S7LineService.h
  ${CMAKE_CURRENT_LIST_DIR}/PpiMpiService.h
  ${CMAKE_CURRENT_LIST_DIR}/Mpi300Service.h
  ${CMAKE_CURRENT_LIST_DIR}/UdpL7Msg.h
  ${CMAKE_CURRENT_LIST_DIR}/UdpSocket.h
  ${CMAKE_CURRENT_LIST_DIR}/L2Socket.h
  ${CMAKE_CURRENT_LIST_DIR}/UDPL1L2.h
  ${CMAKE_CURRENT_LIST_DIR}/GateWayConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/GateWayService.h)
target_include_directories(orvo_comm_s7 PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_comm_s7 PUBLIC orvo_comm)
