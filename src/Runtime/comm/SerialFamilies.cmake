# Serial PLC driver families on the shared polling engine: Omron, LS,
# Mitsubishi, Panasonic and the micro printer.
list(APPEND ORVO_SERIAL_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CnetService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CnetService.h
  ${CMAKE_CURRENT_LIST_DIR}/MewtocolService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MewtocolService.h
  ${CMAKE_CURRENT_LIST_DIR}/HostlinkService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostlinkService.h
  ${CMAKE_CURRENT_LIST_DIR}/FinHostlinkService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FinHostlinkService.h
  ${CMAKE_CURRENT_LIST_DIR}/MiProtocol4Service.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiProtocol4Service.h
  ${CMAKE_CURRENT_LIST_DIR}/MiProfxService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MiProfxService.h
  ${CMAKE_CURRENT_LIST_DIR}/fpService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fpService.h)
