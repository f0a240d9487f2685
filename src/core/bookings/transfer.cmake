target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/transfer.cpp ${CMAKE_CURRENT_LIST_DIR}/transfer.h
  ${CMAKE_CURRENT_LIST_DIR}/bookingtemplates.cpp ${CMAKE_CURRENT_LIST_DIR}/bookingtemplates.h
  ${CMAKE_CURRENT_LIST_DIR}/moving.cpp ${CMAKE_CURRENT_LIST_DIR}/moving.h
  ${CMAKE_CURRENT_LIST_DIR}/bookingdelete.cpp ${CMAKE_CURRENT_LIST_DIR}/bookingdelete.h
)
