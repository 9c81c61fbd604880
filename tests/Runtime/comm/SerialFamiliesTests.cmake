# Serial driver families: record layouts, orders, merging, splitting and
# the link through the stand-in box.
foreach(t lscnet panasonic omron_hostlink omron_fins mitsubishi_p4 mitsubishi_fx printer)
  orvo_add_qtest(tst_${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}_tst.cpp LIBS orvo_comm_serial orvo_remotebox_standin TIMEOUT 60)
endforeach()
