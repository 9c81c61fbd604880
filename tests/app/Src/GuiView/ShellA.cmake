# Main window, tray, reconnect overlay, settings tab and start-up controller.
if(TARGET orvo_gui)
  foreach(t tst_shell_mainwindow tst_shell_morepage tst_shell_devicepage tst_shell_tray tst_shell_startup)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${t}.cpp)
      orvo_add_qtest(${t} SOURCES ${t}.cpp LIBS orvo_gui orvo_app orvo_test_support TIMEOUT 90)
    endif()
  endforeach()
endif()
