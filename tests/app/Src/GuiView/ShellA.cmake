# Main window, tray, reconnect overlay, settings tab and start-up controller.
if(TARGET orvo_gui)
  foreach(t tst_shell_mainwindow tst_shell_morepage tst_shell_devicepage tst_shell_tray tst_shell_startup)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${t}.cpp)
      orvo_add_qtest(${t} SOURCES ${t}.cpp LIBS orvo_gui orvo_app orvo_test_support orvo_test_sight TIMEOUT 90)
    endif()
  endforeach()
  # Automatic sign-in at start needs a remembered password, so a keyring.
  find_program(ORVO_DBUS_RUN_SESSION dbus-run-session)
  find_program(ORVO_GNOME_KEYRING gnome-keyring-daemon)
  if(TARGET tst_shell_startup AND ORVO_DBUS_RUN_SESSION AND ORVO_GNOME_KEYRING)
    add_test(NAME tst_shell_startup_keyring
      COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/with-keyring.sh $<TARGET_FILE:tst_shell_startup> autoSignInAtStart
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(home ${CMAKE_BINARY_DIR}/testhome/tst_shell_startup_keyring)
    file(MAKE_DIRECTORY ${home}/.run)
    file(CHMOD ${home}/.run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set_tests_properties(tst_shell_startup_keyring PROPERTIES TIMEOUT 90
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/.run;ORVO_REQUIRE_SECRET_STORE=1")
  endif()
endif()
# The start-up controller's end of the local HMI link.
if(TARGET orvo_gui AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tst_HmiLinkController.cpp)
  orvo_add_qtest(tst_HmiLinkController SOURCES tst_HmiLinkController.cpp
    LIBS orvo_gui orvo_app orvo_test_support TIMEOUT 120)
  add_dependencies(tst_HmiLinkController orvo-cloud-standin)
endif()
