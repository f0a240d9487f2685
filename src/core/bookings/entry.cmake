target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bookingentry.cpp ${CMAKE_CURRENT_LIST_DIR}/bookingentry.h
)
