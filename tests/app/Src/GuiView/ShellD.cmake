# Registration and password recovery pages, against the stand-in service.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_RegisterRecoveryPages
    SOURCES tst_RegisterRecoveryPages.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support
    TIMEOUT 120)
endif()
# Characters the fields refuse, typed on the real pages: each is announced.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_RefusedCharacters
    SOURCES tst_RefusedCharacters.cpp
    LIBS orvo_gui orvo_app orvo_test_sight
    TIMEOUT 60)
endif()
