# Pushed notification records, their lists and cache tables.
orvo_add_qtest(tst_NotifyRecords
  SOURCES tst_NotifyRecords.cpp
  LIBS orvo_data
  TIMEOUT 60)
orvo_add_qtest(tst_NotifyCache
  SOURCES tst_NotifyCache.cpp
  LIBS orvo_data
  TIMEOUT 60)
# The second account speaks through the raw client of the stand-in tests.
orvo_add_qtest(tst_NotifyPushes
  SOURCES tst_NotifyPushes.cpp ${CMAKE_SOURCE_DIR}/tests/tools/RawCloudClient.cpp
  LIBS orvo_data orvo_test_support
  TIMEOUT 90)
if(TARGET tst_NotifyPushes)
  target_include_directories(tst_NotifyPushes PRIVATE ${CMAKE_SOURCE_DIR}/tests/tools)
endif()
