# Unity builds: each target's sources compiled in batches of a few, so the
# headers they share (Qt's and the project's) are parsed once per batch;
# on the libraries that is a fifth less compiler time, precompiled Qt
# headers and all. Sources that cannot share a batch with others are
# listed here, so the rest of their target still goes in batches. (The
# suites' sources end up compiled one by one: see orvo_suites_optimisation.)
option(ORVO_UNITY_BUILD "Compile each target's sources in batches" ON)
set(ORVO_UNITY_BUILD_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")
if(ORVO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${ORVO_UNITY_BUILD_BATCH_SIZE})
endif()

# Sources compiled on their own, in whichever target builds them (the fuzz
# tree builds some of them into its targets too), as path patterns, with
# an optional pattern of those kept in batches: each of them keeps helpers
# file-local under a name that another source of its target uses too.
# - the serial protocol services: their frame helpers and constants
#   (TunnelType, putLe16, WritePending...), every service but the engine's;
# - the user tables' and the user model's column helper t;
# - the alarm models' namedColour; the handle and group buttons' units;
# - the keypads' KeyIdProperty, in the frame and the date-time pad;
# - the metafile reader's record names (macros in its painter), the charts'
#   TimeFormat, valueText and truncated;
# - the runtime window's prompts, which the log export names as well;
# - the scene file check's fail;
# - the client's cache tables and notice rows (each its table, db, account
#   and statements), its request helpers and the pages' own message and
#   layout helpers of the same names.
set(ORVO_UNITY_ALONE
  "/src/Runtime/comm/[^/]*Service\\.cpp$:/SerialService\\.cpp$"
  "/src/Runtime/hmiservice/(UserTables|AlarmModel)\\.cpp$"
  "/src/app/Src/Widgets/HandleButton\\.cpp$"
  "/src/Runtime/keypads/KeypadFrame\\.cpp$"
  "/src/Items/basic/KoWmfRead\\.cpp$"
  "/src/Items/trend/(LogChart|ReflowChart|Chart)\\.cpp$"
  "/src/Runtime/window/MainWin\\.cpp$"
  "/src/Runtime/scenefile/SceneFileCheck\\.cpp$"
  "/src/app/Src/Data/[^/]*(Table|Row)\\.cpp$"
  "/src/app/Src/(PagedListRequest|UserLoginProcessor)\\.cpp$"
  "/src/app/Src/GuiView/.*/(MyDGroupListWidget|ProjectPage|PushIntake|UserLoginPage|UserNewRegisterPage|UdpTransferServer)\\.cpp$")

# Targets compiled source by source: the cloud stand-in's command handlers
# and the damage tool's families each keep their own reply, field and file
# helpers under shared names.
set(ORVO_UNITY_OFF orvo-cloud-standin orvo-scene-damage)

function(orvo_unity_exclusions)
  if(NOT ORVO_UNITY_BUILD)
    return()
  endif()
  foreach(target ${ORVO_UNITY_OFF})
    if(TARGET ${target})
      set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    endif()
  endforeach()
  orvo_compiled_targets(targets)
  # A source that two targets build stays alone in both: a program that
  # builds a library's source itself (with other flags, say) links its own
  # copy in place of the library's, which it can only do while that copy is
  # an object of its own, not one batch with sources it takes from the
  # library as they are.
  set(seen)
  set(shared)
  foreach(target ${targets})
    orvo_cpp_sources(${target} mine)
    list(REMOVE_DUPLICATES mine)
    foreach(src ${mine})
      if(src IN_LIST seen)
        list(APPEND shared ${src})
      else()
        list(APPEND seen ${src})
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY _ORVO_UNITY_SOURCES ${mine})
  endforeach()
  foreach(target ${targets})
    get_target_property(sources ${target} _ORVO_UNITY_SOURCES)
    if(NOT sources)
      continue()
    endif()
    set(alone)
    foreach(src ${sources})
      if(src IN_LIST shared)
        list(APPEND alone ${src})
        continue()
      endif()
      foreach(entry ${ORVO_UNITY_ALONE})
        string(REPLACE ":" ";" parts "${entry}")
        list(GET parts 0 pattern)
        list(LENGTH parts n)
        set(but)
        if(n GREATER 1)
          list(GET parts 1 but)
        endif()
        if(src MATCHES "${pattern}" AND (NOT but OR NOT src MATCHES "${but}"))
          list(APPEND alone ${src})
          break()
        endif()
      endforeach()
    endforeach()
    if(alone)
      set_source_files_properties(${alone} TARGET_DIRECTORY ${target}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
