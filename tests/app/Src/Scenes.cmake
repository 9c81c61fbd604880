# Scene requests and transfers against the stand-in.
orvo_add_qtest(tst_SceneRequests
  SOURCES tst_SceneRequests.cpp ${CMAKE_SOURCE_DIR}/tests/tools/RawCloudClient.cpp
  LIBS orvo_data orvo_app orvo_data orvo_test_support Qt5::Network
  TIMEOUT 120)
if(TARGET tst_SceneRequests)
  target_include_directories(tst_SceneRequests PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
  add_dependencies(tst_SceneRequests orvo-cloud-standin)
endif()
