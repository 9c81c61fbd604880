# Modbus TCP driver tests against a libmodbus slave on loopback.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(LIBMODBUS IMPORTED_TARGET libmodbus)
endif()
if(TARGET PkgConfig::LIBMODBUS)
  add_library(orvo_modbus_slave STATIC ModbusSlave.cpp ModbusSlave.h ModbusSlaveTunnelPeer.cpp ModbusSlaveTunnelPeer.h)
  target_include_directories(orvo_modbus_slave PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(orvo_modbus_slave PUBLIC PkgConfig::LIBMODBUS Qt5::Core Qt5::Network)

  orvo_add_qtest(tst_modbustcphub SOURCES tst_modbustcphub.cpp
    LIBS orvo_comm_modbustcp orvo_modbus_slave orvo_remotebox_standin TIMEOUT 120)
  orvo_add_qtest(tst_modbustcpservice SOURCES tst_modbustcpservice.cpp
    LIBS orvo_comm_modbustcp orvo_modbus_slave orvo_remotebox_standin TIMEOUT 180)
  # The remote box stand-in before a PLC of its own.
  orvo_add_qtest(tst_remoteboxplc SOURCES tst_remoteboxplc.cpp
    LIBS orvo_comm orvo_modbus_slave orvo_remotebox_standin TIMEOUT 60)
  # From the local device page's choice of a gateway module to the PLC.
  if(TARGET orvo_gui AND TARGET orvo_test_sight AND TARGET orvo_gateway_module_standin)
    orvo_add_qtest(tst_gatewaymodulebinding SOURCES tst_gatewaymodulebinding.cpp
      LIBS orvo_gui orvo_test_sight orvo_gateway_module_standin orvo_modbus_slave orvo_remotebox_standin
      TIMEOUT 120)
  endif()
else()
  message(WARNING "libmodbus not found: Modbus TCP tests skipped")
endif()
