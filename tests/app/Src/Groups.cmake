# Device-group requests, lists and the local cache against the stand-in.
# The lists (orvo_data) and the requests (orvo_app) use each other, so
# orvo_data is named on both sides of orvo_app.
orvo_add_qtest(tst_GroupRequests
  SOURCES tst_GroupRequests.cpp ${CMAKE_SOURCE_DIR}/tests/tools/RawCloudClient.cpp
  LIBS orvo_data orvo_app orvo_data orvo_test_support Qt5::Network
  TIMEOUT 120)
if(TARGET tst_GroupRequests)
  target_include_directories(tst_GroupRequests PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
  add_dependencies(tst_GroupRequests orvo-cloud-standin)
endif()
