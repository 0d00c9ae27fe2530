# previous orders, their detail and all orders of a stock
varko_add_test(tst_oncekisiparisler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_oncekisiparisler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historyfixture.h
  LIBS varko_client_program varko_distributor Qt6::Sql TIMEOUT 300)
target_compile_definitions(tst_oncekisiparisler PRIVATE VARKO_SCREENSHOTS="${PROJECT_BINARY_DIR}/screenshots"
  READXLS_SCRIPT="${PROJECT_SOURCE_DIR}/tests/client/widgets/readxls.py")
varko_add_test(tst_tumsiparisler SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tumsiparisler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/historyfixture.h
  LIBS varko_client_orders varko_distributor Qt6::Sql TIMEOUT 300)
target_compile_definitions(tst_tumsiparisler PRIVATE VARKO_SCREENSHOTS="${PROJECT_BINARY_DIR}/screenshots")
