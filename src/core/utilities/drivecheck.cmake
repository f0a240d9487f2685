target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/drivecheck.cpp ${CMAKE_CURRENT_LIST_DIR}/drivecheck.h
  ${CMAKE_CURRENT_LIST_DIR}/icmppinger.cpp ${CMAKE_CURRENT_LIST_DIR}/icmppinger.h
  ${CMAKE_CURRENT_LIST_DIR}/timedcall.h
)
