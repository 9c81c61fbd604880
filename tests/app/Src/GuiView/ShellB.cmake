# Sign-in pages, remembered accounts and the notification tab.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_LoginPages
    SOURCES tst_LoginPages.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support
    TIMEOUT 180)
  orvo_add_qtest(tst_NotifyIntake
    SOURCES tst_NotifyIntake.cpp
    LIBS orvo_test_sight orvo_gui
    TIMEOUT 60)
  orvo_add_qtest(tst_PushIntake
    SOURCES tst_PushIntake.cpp
    LIBS orvo_gui SQLite::SQLite3
    TIMEOUT 180)
  if(TARGET tst_PushIntake)
    target_include_directories(tst_PushIntake PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  endif()
  # A full disk, a read-only mount and another program's lock on the cache.
  orvo_add_qtest(tst_PushIntakeRefusals
    SOURCES tst_PushIntakeRefusals.cpp
    LIBS orvo_gui SQLite::SQLite3
    TIMEOUT 180)
  if(TARGET tst_PushIntakeRefusals)
    target_include_directories(tst_PushIntakeRefusals PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  endif()
  # The client killed during bursts of pushes: a writer of its own that
  # takes the pushes in as the client does, restarted after each kill.
  add_executable(orvo-push-writer PushWriterMain.cpp)
  target_link_libraries(orvo-push-writer PRIVATE orvo_app orvo_gui SQLite::SQLite3)
  target_include_directories(orvo-push-writer PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  orvo_add_qtest(tst_PushIntakeKills
    SOURCES tst_PushIntakeKills.cpp
    LIBS orvo_test_support SQLite::SQLite3 Qt5::Network
    TIMEOUT 600)
  add_dependencies(tst_PushIntakeKills orvo-push-writer orvo-cloud-standin)
  target_compile_definitions(tst_PushIntakeKills PRIVATE ORVO_PUSH_WRITER_EXE="$<TARGET_FILE:orvo-push-writer>")
  # The saved-password store needs a session bus with a keyring on it.
  orvo_add_qtest(tst_SavedPasswords
    SOURCES tst_SavedPasswords.cpp
    LIBS orvo_gui orvo_test_support
    TIMEOUT 60 KEYRING)
endif()
