target_sources(talerwerk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/abgleichform.cpp ${CMAKE_CURRENT_LIST_DIR}/abgleichform.h
)
