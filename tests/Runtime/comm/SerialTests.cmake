# Serial PLC drivers: a scripted box and the service rig the tests share.
add_library(orvo_serial_testrig STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SerialBoxModel.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialBoxModel.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialTestRig.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialTestRig.h)
target_include_directories(orvo_serial_testrig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_serial_testrig PUBLIC orvo_comm_serial orvo_remotebox_standin)

orvo_add_qtest(tst_modbusrtu SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_modbusrtu.cpp ${comm_tsan_shim} LIBS orvo_serial_testrig TIMEOUT 120)
orvo_add_qtest(tst_deltadvp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_deltadvp.cpp ${comm_tsan_shim} LIBS orvo_serial_testrig TIMEOUT 120)
# Every family's record through the one builder and parser.
orvo_add_qtest(tst_serialrecordlayout SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_serialrecordlayout.cpp LIBS orvo_comm_serial TIMEOUT 60)
orvo_add_qtest(tst_fatek SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fatek.cpp ${comm_tsan_shim} LIBS orvo_serial_testrig TIMEOUT 120)


# End to end: the box's RTU side on a socat pseudo-terminal pair, with a
# libmodbus RTU slave at the far end.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(ORVO_RTU_MODBUS IMPORTED_TARGET libmodbus)
endif()
if(TARGET PkgConfig::ORVO_RTU_MODBUS)
  add_library(orvo_modbusrtu_slave STATIC
    ${CMAKE_CURRENT_LIST_DIR}/ModbusRtuSlave.cpp ${CMAKE_CURRENT_LIST_DIR}/ModbusRtuSlave.h
    ${CMAKE_CURRENT_LIST_DIR}/SerialPtyPair.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialPtyPair.h)
  target_include_directories(orvo_modbusrtu_slave PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(orvo_modbusrtu_slave PUBLIC PkgConfig::ORVO_RTU_MODBUS Qt5::Core)
  orvo_add_qtest(tst_modbusrtu_e2e SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_modbusrtu_e2e.cpp ${comm_tsan_shim}
    LIBS orvo_runtime orvo_comm_serial orvo_modbusrtu_slave orvo_remotebox_standin TIMEOUT 120)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/SerialFamiliesTests.cmake OPTIONAL)
