target_sources(talerwerk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/umbuchform.cpp ${CMAKE_CURRENT_LIST_DIR}/umbuchform.h
  ${CMAKE_CURRENT_LIST_DIR}/multiform.cpp ${CMAKE_CURRENT_LIST_DIR}/multiform.h
)
