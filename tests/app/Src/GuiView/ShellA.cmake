# Main window, tray, reconnect overlay, settings tab and start-up controller.
if(TARGET orvo_gui)
  foreach(t tst_shell_mainwindow tst_shell_morepage tst_shell_devicepage tst_shell_tray)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${t}.cpp)
      orvo_add_qtest(${t} SOURCES ${t}.cpp LIBS orvo_gui orvo_app orvo_test_support orvo_test_sight TIMEOUT 90)
    endif()
  endforeach()
  # Automatic sign-in at start needs a remembered password, so a keyring.
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tst_shell_startup.cpp)
    orvo_add_qtest(tst_shell_startup SOURCES tst_shell_startup.cpp
      LIBS orvo_gui orvo_app orvo_test_support orvo_test_sight TIMEOUT 90 KEYRING)
  endif()
endif()
# The start-up controller's end of the local HMI link.
if(TARGET orvo_gui AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tst_HmiLinkController.cpp)
  orvo_add_qtest(tst_HmiLinkController SOURCES tst_HmiLinkController.cpp
    LIBS orvo_gui orvo_app orvo_test_support TIMEOUT 120)
  add_dependencies(tst_HmiLinkController orvo-cloud-standin)
endif()
