target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/reconcile.cpp ${CMAKE_CURRENT_LIST_DIR}/reconcile.h
)
