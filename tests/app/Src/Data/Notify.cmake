# Pushed notification records, their lists and cache tables.
orvo_add_qtest(tst_NotifyRecords
  SOURCES tst_NotifyRecords.cpp
  LIBS orvo_data
  TIMEOUT 60)
orvo_add_qtest(tst_NotifyCache
  SOURCES tst_NotifyCache.cpp
  LIBS orvo_data
  TIMEOUT 60)
orvo_add_qtest(tst_NotifyPushes
  SOURCES tst_NotifyPushes.cpp
  LIBS orvo_data orvo_test_support
  TIMEOUT 90)
