# Recipes, operator accounts and the scheduler.
orvo_add_qtest(tst_users SOURCES tst_users.cpp LIBS orvo_runtime Qt5::Sql TIMEOUT 30)
orvo_add_qtest(tst_scheduler SOURCES tst_scheduler.cpp LIBS orvo_runtime Qt5::Sql TIMEOUT 30)
orvo_add_qtest(tst_recipes SOURCES tst_recipes.cpp LIBS orvo_runtime_testsupport TIMEOUT 60)
target_include_directories(tst_recipes PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
orvo_add_qtest(tst_logondialog SOURCES tst_logondialog.cpp LIBS orvo_runtime orvo_test_sight Qt5::Sql TIMEOUT 60)
orvo_add_qtest(tst_entrytable SOURCES tst_entrytable.cpp LIBS orvo_runtime_testsupport TIMEOUT 60)
orvo_add_qtest(tst_userfunctions SOURCES tst_userfunctions.cpp LIBS orvo_runtime_testsupport TIMEOUT 60)
