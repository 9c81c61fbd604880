orvo_add_qtest(tst_AccountRequests
  SOURCES tst_AccountRequests.cpp
  LIBS orvo_app orvo_test_support
  TIMEOUT 120)
orvo_add_qtest(tst_RequestWait
  SOURCES tst_RequestWait.cpp
  LIBS orvo_app
  TIMEOUT 60)
orvo_add_qtest(tst_CloudSession
  SOURCES tst_CloudSession.cpp
  LIBS orvo_app orvo_test_support
  TIMEOUT 120)
