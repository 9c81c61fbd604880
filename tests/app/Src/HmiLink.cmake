# The link to a local HMI program that started the client.
orvo_add_qtest(tst_HmiLink
  SOURCES tst_HmiLink.cpp
  LIBS orvo_app orvo_data Qt5::Network
  TIMEOUT 60)
target_include_directories(tst_HmiLink PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
