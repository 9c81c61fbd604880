# Device channel requests against the stand-in and its relay.
orvo_add_qtest(tst_ChannelRequests
  SOURCES tst_ChannelRequests.cpp
  LIBS orvo_data orvo_app orvo_data orvo_test_support Qt5::Network
  TIMEOUT 120)
if(TARGET tst_ChannelRequests)
  add_dependencies(tst_ChannelRequests orvo-cloud-standin)
endif()
