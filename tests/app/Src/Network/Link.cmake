orvo_add_qtest(tst_TcpLink
  SOURCES tst_TcpLink.cpp RawPeer.h
  LIBS orvo_network Qt5::Network
  TIMEOUT 90)
target_include_directories(tst_TcpLink PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
orvo_add_qtest(tst_UdpLink
  SOURCES tst_UdpLink.cpp
  LIBS orvo_network Qt5::Network
  TIMEOUT 90)
# The link when loopback holds its datagrams back, in a namespace.
orvo_add_qtest(tst_UdpLinkNamespace
  SOURCES tst_UdpLinkNamespace.cpp
  LIBS orvo_network orvo_test_support Qt5::Network
  TIMEOUT 180)
# Datagrams held back while a send buffer is full.
orvo_add_qtest(tst_HeldDatagrams
  SOURCES tst_HeldDatagrams.cpp
  LIBS orvo_network
  TIMEOUT 30)
