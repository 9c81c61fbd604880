# Scene folders, connection files and the HTTP scene transfers.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneFolders
    SOURCES tst_SceneFolders.cpp
    LIBS orvo_gui
    TIMEOUT 30)
endif()
# The project fixture library is defined later, under tests/Runtime.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_SceneTransfers
    SOURCES tst_SceneTransfers.cpp
    LIBS orvo_gui orvo_test_support orvo_generated_body_server orvo_runtime_testsupport Qt5::Network
    TIMEOUT 600)
  add_dependencies(tst_SceneTransfers orvo-cloud-standin)
endif()
