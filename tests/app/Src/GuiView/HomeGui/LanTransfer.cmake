# LAN scene transfer: wire format, receiver, sender against the stand-in panel.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_LanTransferProtocol
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LanTransferProtocol.cpp
    LIBS orvo_gui orvo_app TIMEOUT 60)
endif()
