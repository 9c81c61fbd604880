# Local cache: SQLite wrapper, access object, table modules and lists.
if(TARGET orvo_data)
  orvo_add_qtest(tst_LocalDBOperator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LocalDBOperator.cpp
    LIBS orvo_data TIMEOUT 60)
  # Another program's lock on the file: writes wait in memory, in order.
  orvo_add_qtest(tst_CacheLockedElsewhere SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CacheLockedElsewhere.cpp
    LIBS orvo_data SQLite::SQLite3 TIMEOUT 240)
  if(TARGET tst_CacheLockedElsewhere)
    target_include_directories(tst_CacheLockedElsewhere PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  endif()
endif()
# The lists call the device-group requests of orvo_app, which parse with the
# records of orvo_data: name orvo_data again so the static link resolves both.
if(TARGET orvo_data)
  orvo_add_qtest(tst_CacheRecords SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CacheRecords.cpp
    LIBS orvo_data orvo_app orvo_data TIMEOUT 60)
endif()
# The group lists' search gives its copies in the same order in every process.
if(TARGET orvo_data)
  orvo_add_qtest(tst_RecordSearch SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_RecordSearch.cpp
    LIBS orvo_data orvo_app orvo_data TIMEOUT 60)
endif()
# A syncing client killed at random moments keeps a sound cache.
if(TARGET orvo_data)
  orvo_add_qtest(tst_CacheKill SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CacheKill.cpp
    LIBS orvo_data orvo_app orvo_data orvo_test_support SQLite::SQLite3 Qt5::Network TIMEOUT 240)
  if(TARGET tst_CacheKill)
    add_dependencies(tst_CacheKill orvo-cloud-standin)
  endif()
endif()
