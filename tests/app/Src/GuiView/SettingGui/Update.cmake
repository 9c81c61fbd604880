# Update client: against the stand-in update endpoint on loopback.
if(TARGET orvo_update AND TARGET orvo_update_standin)
  foreach(t tst_FileDownload tst_VersionCheck tst_Autoupdate tst_NewVerInfoPage)
    if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp)
      orvo_add_qtest(${t} SOURCES ${CMAKE_CURRENT_LIST_DIR}/${t}.cpp
        LIBS orvo_update orvo_update_standin orvo_test_sight Qt5::Network PkgConfig::SODIUM TIMEOUT 180)
    endif()
  endforeach()
  if(TARGET tst_Autoupdate AND TARGET orvoupdate)
    # The hand-over is tried with the real updater too.
    target_compile_definitions(tst_Autoupdate PRIVATE ORVOUPDATE_BINARY="$<TARGET_FILE:orvoupdate>")
    add_dependencies(tst_Autoupdate orvoupdate)
  endif()
endif()
# The main window's use of the update client.
if(TARGET orvo_gui AND TARGET orvo_update_standin AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/tst_UpdateWiring.cpp)
  orvo_add_qtest(tst_UpdateWiring SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_UpdateWiring.cpp
    LIBS orvo_gui orvo_app orvo_update_standin PkgConfig::SODIUM TIMEOUT 180)
endif()
