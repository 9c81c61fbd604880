# Alarm administration, data and alarm logging.
orvo_add_qtest(tst_datalogthread SOURCES tst_datalogthread.cpp ../support/LogDatWriter.cpp ../support/LogDatWriter.h
  ../support/ResourcePacker.cpp ../support/ResourcePacker.h
  LIBS orvo_runtime Qt5::Sql TIMEOUT 120)
target_include_directories(tst_datalogthread PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../support ${CMAKE_SOURCE_DIR}/tests/support)
orvo_add_qtest(tst_alarmadmin SOURCES tst_alarmadmin.cpp LIBS orvo_runtime TIMEOUT 60)
target_include_directories(tst_alarmadmin PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
orvo_add_qtest(tst_datalogcrash SOURCES tst_datalogcrash.cpp ../support/LogDatWriter.cpp ../support/LogDatWriter.h
  ../support/ResourcePacker.cpp ../support/ResourcePacker.h
  LIBS orvo_runtime Qt5::Sql TIMEOUT 120)
target_include_directories(tst_datalogcrash PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../support)
orvo_use_kill_at_call(tst_datalogcrash)

# Current-alarm and alarm-history models.
orvo_add_qtest(tst_alarmmodel SOURCES tst_alarmmodel.cpp LIBS orvo_runtime_testsupport TIMEOUT 60)
orvo_add_qtest(tst_alarmlogmodel SOURCES tst_alarmlogmodel.cpp ../support/LogDatWriter.cpp ../support/LogDatWriter.h
  ../support/ResourcePacker.cpp ../support/ResourcePacker.h
  LIBS orvo_runtime Qt5::Sql TIMEOUT 120)
target_include_directories(tst_alarmlogmodel PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../support)
orvo_add_qtest(tst_journalgathervfs SOURCES tst_journalgathervfs.cpp LIBS orvo_runtime TIMEOUT 60)
target_include_directories(tst_journalgathervfs PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
