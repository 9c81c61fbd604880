# Local cache: SQLite wrapper, access object, table modules and lists.
if(TARGET orvo_data)
  orvo_add_qtest(tst_LocalDBOperator SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LocalDBOperator.cpp
    LIBS orvo_data TIMEOUT 60)
endif()
