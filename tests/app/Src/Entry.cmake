# Program entry, diagnostics log and entry utilities.
orvo_add_qtest(tst_ProgramEntry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ProgramEntry.cpp
  LIBS orvo_app TIMEOUT 60)
orvo_add_qtest(tst_LogHandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LogHandler.cpp
  LIBS orvo_app TIMEOUT 60)
orvo_add_qtest(tst_EntryUtils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_EntryUtils.cpp
  LIBS orvo_app TIMEOUT 60)
