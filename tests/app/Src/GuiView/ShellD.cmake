# Registration and password recovery pages, against the stand-in service.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_RegisterRecoveryPages
    SOURCES tst_RegisterRecoveryPages.cpp
    LIBS orvo_gui orvo_test_support
    TIMEOUT 120)
endif()
