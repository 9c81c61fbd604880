# The scene pages: the run page with its device channels, the management page.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_DeviceChannel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceChannel.cpp
    LIBS orvo_gui orvo_test_support Qt5::Network
    TIMEOUT 120)
  add_dependencies(tst_DeviceChannel orvo-cloud-standin)
endif()
