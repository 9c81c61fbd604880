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
  find_program(ORVO_DBUS_RUN_SESSION dbus-run-session)
  find_program(ORVO_GNOME_KEYRING gnome-keyring-daemon)
  orvo_add_qtest(tst_SavedPasswords
    SOURCES tst_SavedPasswords.cpp
    LIBS orvo_gui orvo_test_support
    TIMEOUT 60)
  if(ORVO_DBUS_RUN_SESSION AND ORVO_GNOME_KEYRING)
    # Again inside its own bus with an unlocked keyring, where the store must work.
    add_test(NAME tst_SavedPasswords_keyring
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/with-keyring.sh $<TARGET_FILE:tst_SavedPasswords>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(home ${CMAKE_BINARY_DIR}/testhome/tst_SavedPasswords_keyring)
    file(MAKE_DIRECTORY ${home}/.run)
    file(CHMOD ${home}/.run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(tst_SavedPasswords_keyring PROPERTIES TIMEOUT 60
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/.run;ORVO_REQUIRE_SECRET_STORE=1")
  endif()
endif()
