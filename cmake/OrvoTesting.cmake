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
  # A suite's moc output is included by its own source, which leaves the
  # target's moc compilation empty: loading the precompiled headers into it
  # cost more than all the rest of it.
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  # How the suite's sources are optimised is settled once every target is
  # defined (orvo_suites_optimisation), when all of its sources are known.
  set_property(GLOBAL APPEND PROPERTY ORVO_SUITES ${name})
  # Once the folder has given the suite all its sources.
  # (A deferred call reads its arguments when it runs: the name goes in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL orvo_suite_moc [[${name}]])")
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

# A suite whose only classes with a meta-object are in its own .cpp files,
# each including its .moc, gets one plain moc run per such file in place of
# the target's automatic moc: that step made the compiler's predefined
# macros, scanned the shared precompiled header and ran moc through every
# header the file includes, about half a CPU-second a suite where moc on
# the file alone takes a hundredth and writes the same. Anything else
# automatic moc would look at (a header listed or beside a source that
# declares a meta-object, a moc_ file included) leaves the suite as it is.
function(orvo_suite_moc name)
  get_target_property(sources ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  get_target_property(bindir ${name} BINARY_DIR)
  set(meta "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
  set(mocs)
  foreach(src ${sources})
    if(src MATCHES "^\\$<")
      return()
    endif()
    get_filename_component(src ${src} ABSOLUTE BASE_DIR ${dir})
    get_filename_component(ext ${src} LAST_EXT)
    if(NOT ext MATCHES "^\\.(cpp|h|hh|hpp|hxx)$")
      continue()
    endif()
    if(NOT EXISTS ${src})
      return()
    endif()
    get_filename_component(base ${src} NAME_WE)
    get_filename_component(srcdir ${src} DIRECTORY)
    # A header, or the headers beside a source: automatic moc reads both.
    set(headers ${src})
    if(ext STREQUAL ".cpp")
      set(headers)
      foreach(h ${srcdir}/${base}.h ${srcdir}/${base}.hpp)
        if(EXISTS ${h})
          list(APPEND headers ${h})
        endif()
      endforeach()
    endif()
    foreach(h ${headers})
      file(STRINGS ${h} hit REGEX "${meta}" LIMIT_COUNT 1)
      if(hit)
        return()
      endif()
    endforeach()
    if(NOT ext STREQUAL ".cpp")
      continue()
    endif()
    file(STRINGS ${src} hit REGEX "${meta}|moc_" LIMIT_COUNT 1)
    if(NOT hit)
      continue()
    endif()
    file(STRINGS ${src} generated REGEX "moc_" LIMIT_COUNT 1)
    file(STRINGS ${src} own REGEX "^#include [\"<]${base}\\.moc[\">]" LIMIT_COUNT 1)
    if(generated OR NOT own)
      return()
    endif()
    list(APPEND mocs ${src})
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  if(NOT mocs)
    return()
  endif()
  set(outdir ${bindir}/${name}_moc)
  set(outs)
  foreach(src ${mocs})
    get_filename_component(base ${src} NAME_WE)
    add_custom_command(OUTPUT ${outdir}/${base}.moc
      COMMAND Qt5::moc ${src} -o ${outdir}/${base}.moc
      DEPENDS ${src} Qt5::moc
      COMMENT "moc ${base}.cpp" VERBATIM)
    list(APPEND outs ${outdir}/${base}.moc)
  endforeach()
  set_source_files_properties(${outs} PROPERTIES HEADER_FILE_ONLY ON SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${name} PRIVATE ${outs})
  target_include_directories(${name} PRIVATE ${outdir})
endfunction()

# A release tree compiles the suites' own sources (those under tests/) at
# -O1, which takes half the time of -O2 for code that mostly expands
# QCOMPARE and friends; sources of the client a suite builds in stay as
# they ship. A suite made only of its own sources (and generated ones) is
# compiled at -O0 instead, with precompiled Qt headers made at -O0
# (orvo_precompile_qt_headers): a quarter of the time again, as the time
# goes to code generation. Its sources are those of no other kind of suite,
# since a source takes one set of flags in its folder.
function(orvo_suites_optimisation)
  get_property(suites GLOBAL PROPERTY ORVO_SUITES)
  set(single_config TRUE)
  if(CMAKE_CONFIGURATION_TYPES)
    set(single_config FALSE)
  endif()
  set(quick)
  if(single_config AND CMAKE_BUILD_TYPE STREQUAL "Release" AND ORVO_PRECOMPILED_HEADERS
     AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT ORVO_BUILD_FUZZ)
    set(quick ${suites})
  endif()
  # Each suite's .cpp sources, as full paths, and whether they are all its own.
  set(tainted)
  foreach(name ${suites})
    orvo_cpp_sources(${name} all)
    set(own)
    set(mixed FALSE)
    foreach(src ${all})
      string(FIND "${src}" "${CMAKE_SOURCE_DIR}/tests/" at)
      string(FIND "${src}" "${CMAKE_BINARY_DIR}/" built)
      if(at EQUAL 0)
        list(APPEND own ${src})
      elseif(NOT built EQUAL 0)
        set(mixed TRUE)
      endif()
      get_property(opts SOURCE ${src} TARGET_DIRECTORY ${name} PROPERTY COMPILE_OPTIONS)
      if(opts MATCHES "-O")
        set(mixed TRUE)
      endif()
    endforeach()
    set_property(TARGET ${name} PROPERTY _ORVO_SUITE_SOURCES ${all})
    set_property(TARGET ${name} PROPERTY _ORVO_SUITE_OWN ${own})
    if(mixed)
      list(REMOVE_ITEM quick ${name})
      list(APPEND tainted ${all})
    endif()
  endforeach()
  # A suite that shares a source with one compiled the other way goes that
  # way too, until no more change.
  set(changed TRUE)
  while(changed)
    set(changed FALSE)
    foreach(name ${quick})
      get_target_property(all ${name} _ORVO_SUITE_SOURCES)
      foreach(src ${all})
        if(src IN_LIST tainted)
          list(REMOVE_ITEM quick ${name})
          list(APPEND tainted ${all})
          set(changed TRUE)
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
  foreach(name ${suites})
    if(name IN_LIST quick)
      target_compile_options(${name} PRIVATE -O0)
      set_target_properties(${name} PROPERTIES ORVO_QT_PCH_VARIANT O0 UNITY_BUILD OFF)
    else()
      get_target_property(own ${name} _ORVO_SUITE_OWN)
      if(NOT own)
        continue()
      endif()
      set(add)
      foreach(src ${own})
        get_property(opts SOURCE ${src} TARGET_DIRECTORY ${name} PROPERTY COMPILE_OPTIONS)
        if(NOT opts MATCHES "-O1")
          list(APPEND add ${src})
        endif()
      endforeach()
      if(add)
        set_property(SOURCE ${add} TARGET_DIRECTORY ${name} APPEND PROPERTY COMPILE_OPTIONS
          "$<$<CONFIG:Release>:-O1>")
      endif()
    endif()
  endforeach()
endfunction()
