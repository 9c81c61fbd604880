# Remembering a password where the secret store first asks its user: the
# store stand-in on a private bus.
if(TARGET orvo_gui AND TARGET orvo-secret-service-standin)
  orvo_add_qtest(tst_KeyringThatAsks
    SOURCES tst_KeyringThatAsks.cpp
    LIBS orvo_gui orvo_test_support
    TIMEOUT 120)
  if(TARGET tst_KeyringThatAsks)
    add_dependencies(tst_KeyringThatAsks orvo-secret-service-standin)
    target_compile_definitions(tst_KeyringThatAsks PRIVATE
      ORVO_SECRET_STANDIN_EXE="$<TARGET_FILE:orvo-secret-service-standin>")
  endif()
endif()
