# Serial driver families: record layouts, orders, merging, splitting and
# the link through the stand-in box.
foreach(t lscnet panasonic omron_hostlink omron_fins mitsubishi_p4 mitsubishi_fx printer)
  orvo_add_qtest(tst_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_tst.cpp LIBS orvo_comm_serial orvo_remotebox_standin TIMEOUT 60)
endforeach()
# Address texts of every serial family through the tag loader's parser to
# the records the services send.
orvo_add_qtest(tst_serial_addresses SOURCES ${CMAKE_CURRENT_LIST_DIR}/serial_addresses_tst.cpp
  LIBS orvo_runtime orvo_comm_serial orvo_remotebox_standin TIMEOUT 60)
