# Program entry, diagnostics log and entry utilities.
orvo_add_qtest(tst_ProgramEntry SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ProgramEntry.cpp
  LIBS orvo_app orvo_updater TIMEOUT 60)
# The log's rotation, also with a writer killed at random moments.
add_executable(log_writer_helper ${CMAKE_CURRENT_LIST_DIR}/log_writer_helper.cpp
  ${CMAKE_SOURCE_DIR}/src/app/Src/LogHandler.cpp)
target_include_directories(log_writer_helper PRIVATE ${CMAKE_SOURCE_DIR}/src/app/Src)
target_link_libraries(log_writer_helper PRIVATE Qt5::Core)
orvo_add_qtest(tst_LogHandler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_LogHandler.cpp
  ${CMAKE_SOURCE_DIR}/src/app/Src/LogHandler.cpp TIMEOUT 600)
target_include_directories(tst_LogHandler PRIVATE ${CMAKE_SOURCE_DIR}/src/app/Src)
add_dependencies(tst_LogHandler log_writer_helper)
target_compile_definitions(tst_LogHandler PRIVATE LOG_WRITER_HELPER="$<TARGET_FILE:log_writer_helper>")
orvo_add_qtest(tst_EntryUtils SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_EntryUtils.cpp
  LIBS orvo_app TIMEOUT 60)
# The built program's --help, --version and unknown options.
if(TARGET Orvo)
  orvo_add_qtest(tst_CommandLine SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CommandLine.cpp LIBS Qt5::Core TIMEOUT 120)
  add_dependencies(tst_CommandLine Orvo)
  target_compile_definitions(tst_CommandLine PRIVATE ORVO_PROGRAM="$<TARGET_FILE:Orvo>")
  # The manual page says what --help says.
  orvo_add_qtest(tst_ManualPage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ManualPage.cpp LIBS Qt5::Core TIMEOUT 60)
  add_dependencies(tst_ManualPage Orvo)
  target_compile_definitions(tst_ManualPage PRIVATE ORVO_PROGRAM="$<TARGET_FILE:Orvo>"
    ORVO_MANUAL_PAGE="${CMAKE_SOURCE_DIR}/packaging/orvo.1")
  # The first start's font set-up, counted by a probe loaded into the client.
  add_library(font_read_probe SHARED ${CMAKE_CURRENT_LIST_DIR}/FontReadProbe.cpp)
  target_link_libraries(font_read_probe PRIVATE Qt5::Widgets ${CMAKE_DL_LIBS})
  orvo_add_qtest(tst_StartFonts SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_StartFonts.cpp LIBS Qt5::Core TIMEOUT 300)
  add_dependencies(tst_StartFonts Orvo font_read_probe)
  target_compile_definitions(tst_StartFonts PRIVATE ORVO_PROGRAM="$<TARGET_FILE:Orvo>"
    FONT_READ_PROBE="$<TARGET_FILE:font_read_probe>")
endif()
