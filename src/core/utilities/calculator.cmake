target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/tapecalculator.cpp ${CMAKE_CURRENT_LIST_DIR}/tapecalculator.h
)
