# Settings tab pages: general settings, about, help, feedback, profile and
# account safety.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SettingPages SOURCES tst_SettingPages.cpp LIBS orvo_test_sight orvo_gui orvo_app TIMEOUT 120)
  orvo_add_qtest(tst_AccountPages SOURCES tst_AccountPages.cpp LIBS orvo_test_sight orvo_gui orvo_app orvo_test_support Qt5::Sql
    TIMEOUT 180)
  # The help page reads the help folder beside the program.
  file(COPY ${CMAKE_CURRENT_SOURCE_DIR}/Help DESTINATION ${CMAKE_CURRENT_BINARY_DIR})
endif()
