# Serial PLC drivers: a scripted box and the service rig the tests share.
add_library(orvo_serial_testrig STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SerialBoxModel.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialBoxModel.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialTestRig.cpp ${CMAKE_CURRENT_LIST_DIR}/SerialTestRig.h)
target_include_directories(orvo_serial_testrig PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvo_serial_testrig PUBLIC orvo_comm_serial orvo_remotebox_standin)

orvo_add_qtest(tst_modbusrtu SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_modbusrtu.cpp LIBS orvo_serial_testrig TIMEOUT 120)
orvo_add_qtest(tst_deltadvp SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_deltadvp.cpp LIBS orvo_serial_testrig TIMEOUT 120)
orvo_add_qtest(tst_fatek SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fatek.cpp LIBS orvo_serial_testrig TIMEOUT 120)

include(${CMAKE_CURRENT_LIST_DIR}/SerialFamiliesTests.cmake OPTIONAL)
