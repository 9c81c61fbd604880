# orvo_add_qtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT s] [LABELS l] [KEYRING])
# Every test runs headless, with HOME and the XDG folders in its own
# folder under the build tree, so nothing touches the real home folder.
# KEYRING runs it inside a private session bus with an unlocked
# gnome-keyring, where the secret store must work, so that none of its
# cases skips for want of one (where the two programs are missing it runs
# as any other test).
function(orvo_add_qtest name)
  cmake_parse_arguments(T "KEYRING" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  # Sanitizer trees run several times slower; their script scales the limits.
  set(factor_env)
  if(ORVO_TEST_TIMEOUT_FACTOR GREATER 1)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${ORVO_TEST_TIMEOUT_FACTOR}")
    # Test helpers that wait for a stand-in scale their waits too.
    set(factor_env ";ORVO_TEST_TIMEOUT_FACTOR=${ORVO_TEST_TIMEOUT_FACTOR}")
  endif()
  # Work trees shared by several people may hold a test whose sources are
  # not written yet; a developer build can skip it, CI never does.
  if(ORVO_SKIP_INCOMPLETE_TESTS)
    foreach(src ${T_SOURCES})
      if(NOT IS_ABSOLUTE ${src})
        set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
      endif()
      if(NOT EXISTS ${src})
        message(WARNING "skipping ${name}: ${src} missing")
        return()
      endif()
    endforeach()
  endif()
  add_executable(${name} ${T_SOURCES})
  # A release tree compiles the suites' own sources at -O1, which takes
  # half the time of -O2 for code that mostly expands QCOMPARE and friends;
  # sources of the client a suite builds in stay as they ship.
  set(own)
  foreach(src ${T_SOURCES})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    string(FIND "${src}" "${CMAKE_SOURCE_DIR}/tests/" at)
    get_property(opts SOURCE ${src} PROPERTY COMPILE_OPTIONS)
    if(at EQUAL 0 AND src MATCHES "\\.cpp$" AND NOT opts MATCHES "-O1")
      list(APPEND own ${src})
    endif()
  endforeach()
  if(own)
    set_property(SOURCE ${own} APPEND PROPERTY COMPILE_OPTIONS "$<$<CONFIG:Release>:-O1>")
  endif()
  target_link_libraries(${name} PRIVATE Qt5::Test ${T_LIBS})
  set(home ${CMAKE_BINARY_DIR}/testhome/${name})
  set(command ${name})
  set(keyring_env)
  if(T_KEYRING)
    find_program(ORVO_DBUS_RUN_SESSION dbus-run-session)
    find_program(ORVO_GNOME_KEYRING gnome-keyring-daemon)
    if(ORVO_DBUS_RUN_SESSION AND ORVO_GNOME_KEYRING)
      set(command sh ${CMAKE_SOURCE_DIR}/tests/app/Src/GuiView/with-keyring.sh $<TARGET_FILE:${name}>)
      set(keyring_env ";ORVO_REQUIRE_SECRET_STORE=1")
    endif()
  endif()
  # Each suite in a folder of its own: the client keeps its cache file
  # ("HistoryInfo.sqlite") and logs in the current folder, and suites that
  # run at once must not read each other's.
  add_test(NAME ${name} COMMAND ${command} WORKING_DIRECTORY ${home})
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/.config;XDG_DATA_HOME=${home}/.local/share;XDG_CACHE_HOME=${home}/.cache;XDG_RUNTIME_DIR=${home}/.run;ORVO_BUILD_DIR=${CMAKE_BINARY_DIR};ORVO_SOURCE_DIR=${CMAKE_SOURCE_DIR}${factor_env}${keyring_env}")
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  file(MAKE_DIRECTORY ${home}/.run)
  # Qt wants the runtime folder private.
  file(CHMOD ${home}/.run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
