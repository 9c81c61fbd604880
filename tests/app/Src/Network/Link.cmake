orvo_add_qtest(tst_TcpLink
  SOURCES tst_TcpLink.cpp RawPeer.h
  LIBS orvo_network Qt5::Network
  TIMEOUT 90)
target_include_directories(tst_TcpLink PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# Frames cut from generated streams, against one parse of the whole stream.
orvo_add_qtest(tst_TcpLinkFrames
  SOURCES tst_TcpLinkFrames.cpp
  LIBS orvo_network
  TIMEOUT 120)
# The links while a name server answers late and a server drops the first
# packet, in namespaces of the suite's own.
find_program(ORVO_PYTHON3 python3 HINTS /usr/bin)
orvo_add_qtest(tst_SlowNetwork
  SOURCES tst_SlowNetwork.cpp RawPeer.h
  LIBS orvo_app orvo_network orvo_test_support Qt5::Network
  TIMEOUT 180)
target_include_directories(tst_SlowNetwork PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_definitions(tst_SlowNetwork PRIVATE ORVO_PYTHON3="${ORVO_PYTHON3}"
  ORVO_DNS_STANDIN_SCRIPT="${CMAKE_SOURCE_DIR}/tools/dns-standin/dns_standin.py")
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
