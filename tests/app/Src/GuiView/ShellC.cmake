# Review and detail pages of the notification tab, against the stand-in service.
if(TARGET orvo_gui)
  orvo_add_qtest(tst_NotifyReviewPages
    SOURCES tst_NotifyReviewPages.cpp
    LIBS orvo_test_sight orvo_gui orvo_test_support
    TIMEOUT 120)
  if(TARGET tst_NotifyReviewPages)
    # Push payloads are built with the data tests' helper.
    target_include_directories(tst_NotifyReviewPages PRIVATE ${CMAKE_SOURCE_DIR}/tests/app/Src/Data)
  endif()
endif()
