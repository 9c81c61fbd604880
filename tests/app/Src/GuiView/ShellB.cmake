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
  # The saved-password store needs a session bus with a keyring on it.
  orvo_add_qtest(tst_SavedPasswords
    SOURCES tst_SavedPasswords.cpp
    LIBS orvo_gui orvo_test_support
    TIMEOUT 60 KEYRING)
endif()
