# previous orders with their detail, all order lines of a stock
target_sources(varko_client_orders PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/oncekisiparisler.cpp ${CMAKE_CURRENT_LIST_DIR}/oncekisiparisler.h
  ${CMAKE_CURRENT_LIST_DIR}/ayrintisiparis.cpp ${CMAKE_CURRENT_LIST_DIR}/ayrintisiparis.h
  ${CMAKE_CURRENT_LIST_DIR}/tumsiparisler.cpp ${CMAKE_CURRENT_LIST_DIR}/tumsiparisler.h
)
