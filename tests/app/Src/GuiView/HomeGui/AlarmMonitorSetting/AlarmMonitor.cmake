# The cloud alarm monitoring pages and the texts of their pushes.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_AlarmMonitorNotify
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AlarmMonitorNotify.cpp
    LIBS orvo_gui
    TIMEOUT 60)
  target_include_directories(tst_AlarmMonitorNotify PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/Src/Data)
  orvo_add_qtest(tst_AlarmSelectionPages
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AlarmSelectionPages.cpp
    LIBS orvo_test_sight orvo_gui
    TIMEOUT 60)
  orvo_add_qtest(tst_AlarmMonitorSetting
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AlarmMonitorSetting.cpp
    LIBS orvo_test_sight orvo_test_qrread orvo_gui orvo_test_support Qt5::Network
    TIMEOUT 180)
  target_include_directories(tst_AlarmMonitorSetting PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/Src/Data)
  add_dependencies(tst_AlarmMonitorSetting orvo-cloud-standin)
endif()
