# LAN scene transfer: wire format, receiver, sender against the stand-in panel.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_LanTransferProtocol
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LanTransferProtocol.cpp
    LIBS orvo_gui orvo_app TIMEOUT 60)
  orvo_add_qtest(tst_UdpTransferManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UdpTransferManager.cpp ${CMAKE_CURRENT_LIST_DIR}/LanPeer.h
      ${CMAKE_CURRENT_LIST_DIR}/StampedPeer.h
    LIBS orvo_gui orvo_app Qt5::Network TIMEOUT 120)
  target_include_directories(tst_UdpTransferManager PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  # The receiver killed at each of its file-changing calls in turn.
  orvo_add_qtest(tst_LanReceptionKills
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LanReceptionKills.cpp ${CMAKE_CURRENT_LIST_DIR}/LanPeer.h
    LIBS orvo_gui orvo_app Qt5::Network TIMEOUT 300)
  target_include_directories(tst_LanReceptionKills PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  orvo_use_kill_at_call(tst_LanReceptionKills)
endif()
if(TARGET orvo_gui AND TARGET orvo_lan_panel_standin)
  orvo_add_qtest(tst_UdpTransferClientDlg
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UdpTransferClientDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/LanPeer.h
      ${CMAKE_CURRENT_LIST_DIR}/StampedPeer.h
    LIBS orvo_test_sight orvo_gui orvo_app orvo_lan_panel_standin Qt5::Network TIMEOUT 120)
  target_include_directories(tst_UdpTransferClientDlg PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
# A real broadcast between two network namespaces (skips where refused).
if(TARGET orvo_gui AND TARGET orvo_lan_panel_standin AND NOT WIN32)
  orvo_add_qtest(tst_LanTransferNamespace
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LanTransferNamespace.cpp
    LIBS orvo_test_sight orvo_gui orvo_app orvo_lan_panel_standin Qt5::Network TIMEOUT 180)
endif()
