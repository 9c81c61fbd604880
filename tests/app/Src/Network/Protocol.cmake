# Frame, payload writer/reader, cipher, MD5 and configuration tests.
orvo_add_qtest(tst_PayloadCipher SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PayloadCipher.cpp
  LIBS orvo_protocol TIMEOUT 60)
orvo_add_qtest(tst_CloudFrame SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_CloudFrame.cpp
  LIBS orvo_protocol TIMEOUT 60)
orvo_add_qtest(tst_PayloadData SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_PayloadData.cpp
  LIBS orvo_protocol TIMEOUT 60)
orvo_add_qtest(tst_NetworkConfig SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_NetworkConfig.cpp
  LIBS orvo_protocol TIMEOUT 60)
