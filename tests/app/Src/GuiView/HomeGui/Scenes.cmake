# The scene pages: the run page with its device channels, the management page.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_DeviceChannel
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DeviceChannel.cpp
    LIBS orvo_gui orvo_test_support Qt5::Network
    TIMEOUT 120)
  add_dependencies(tst_DeviceChannel orvo-cloud-standin)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_ScenePages
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ScenePages.cpp
    LIBS orvo_gui orvo_runtime_testsupport orvo_test_sight
    TIMEOUT 120)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneTab
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneTab.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support orvo_runtime_testsupport Qt5::Network
    TIMEOUT 180)
  add_dependencies(tst_SceneTab orvo-cloud-standin)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneDetailsPage
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneDetailsPage.cpp
    LIBS orvo_test_sight orvo_gui
    TIMEOUT 60)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_AddProjectPage
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_AddProjectPage.cpp
    LIBS orvo_gui orvo_test_sight
    TIMEOUT 60)
  target_include_directories(tst_AddProjectPage PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneList
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneList.cpp
    LIBS orvo_gui orvo_test_sight
    TIMEOUT 60)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_ListPage
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ListPage.cpp
    LIBS orvo_test_sight orvo_gui
    TIMEOUT 60)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneSharing
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneSharing.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support Qt5::Network
    TIMEOUT 180)
  add_dependencies(tst_SceneSharing orvo-cloud-standin)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_PlcIdentification
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PlcIdentification.cpp
    LIBS orvo_gui
    TIMEOUT 60)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SelectRemoteDevicePage
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SelectRemoteDevicePage.cpp
    LIBS orvo_gui
    TIMEOUT 60)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneConnections
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneConnections.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support orvo_runtime_testsupport Qt5::Network
    TIMEOUT 180)
  add_dependencies(tst_SceneConnections orvo-cloud-standin)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneAlarmEntry
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SceneAlarmEntry.cpp
    LIBS orvo_gui orvo_test_support orvo_runtime_testsupport Qt5::Network
    TIMEOUT 180)
  add_dependencies(tst_SceneAlarmEntry orvo-cloud-standin)
endif()
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SelectLocalDevicePage
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_SelectLocalDevicePage.cpp
    LIBS orvo_test_sight orvo_gui Qt5::Network
    TIMEOUT 120)
endif()
# A second signed-in client in a process of its own: the sharing test checks
# through it what the other account's client shows.
if(TARGET orvo_gui AND TARGET orvo_app)
  add_executable(orvo-scene-peer
    ${CMAKE_CURRENT_LIST_DIR}/ScenePeerMain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ScenePeer.cpp)
  target_link_libraries(orvo-scene-peer PRIVATE orvo_app orvo_gui)
  if(TARGET tst_SceneSharing)
    add_dependencies(tst_SceneSharing orvo-scene-peer)
    target_compile_definitions(tst_SceneSharing PRIVATE ORVO_SCENE_PEER_EXE="$<TARGET_FILE:orvo-scene-peer>")
  endif()
endif()
# The scene download's response reader, and its queue against servers
# whose bytes the test writes.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_HttpResponseReader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_HttpResponseReader.cpp
    LIBS orvo_gui
    TIMEOUT 60)
  orvo_add_qtest(tst_DownloadManager
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_DownloadManager.cpp
    LIBS orvo_gui orvo_generated_body_server Qt5::Network
    TIMEOUT 300)
  target_include_directories(tst_DownloadManager PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  orvo_use_kill_at_call(tst_DownloadManager)
endif()
if(TARGET orvo_gui AND TARGET orvo_comm_modbustcp AND TARGET orvo_comm_s7)
  orvo_add_qtest(tst_RunningSceneFiles
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RunningSceneFiles.cpp
    LIBS orvo_gui orvo_runtime_testsupport orvo_comm_modbustcp orvo_comm_s7
    TIMEOUT 60)
endif()
