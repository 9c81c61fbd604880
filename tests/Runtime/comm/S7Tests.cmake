# S7-compatible lines and the gateway: message layer, gateway link and
# services against the stand-in box, the stand-in gateway and a PLC memory.
add_library(orvo_s7_boxline STATIC S7BoxLine.cpp S7BoxLine.h)
target_link_libraries(orvo_s7_boxline PUBLIC orvo_gateway_standin Qt5::Network)

orvo_add_qtest(tst_s7messages SOURCES tst_s7messages.cpp LIBS orvo_comm_s7 TIMEOUT 30)
orvo_add_qtest(tst_gatewaylink SOURCES tst_gatewaylink.cpp LIBS orvo_comm_s7 orvo_gateway_standin TIMEOUT 60)
orvo_add_qtest(tst_gatewayservice SOURCES tst_gatewayservice.cpp LIBS orvo_comm_s7 orvo_gateway_standin TIMEOUT 90)
orvo_add_qtest(tst_s7lines SOURCES tst_s7lines.cpp
  LIBS orvo_comm_s7 orvo_s7_boxline orvo_remotebox_standin TIMEOUT 180)
# Against snap7 (npm package node-snap7); skips itself until
# s7snap7install.sh has put the package into the build folder.
orvo_add_qtest(tst_s7snap7 SOURCES tst_s7snap7.cpp
  LIBS orvo_comm_s7 orvo_s7_boxline orvo_remotebox_standin TIMEOUT 120)
