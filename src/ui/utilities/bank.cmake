target_sources(talerwerk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/passwordform.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordform.h
  ${CMAKE_CURRENT_LIST_DIR}/bankinfoform.cpp ${CMAKE_CURRENT_LIST_DIR}/bankinfoform.h
  ${CMAKE_CURRENT_LIST_DIR}/bankblock.cpp ${CMAKE_CURRENT_LIST_DIR}/bankblock.h
  ${CMAKE_CURRENT_LIST_DIR}/bankaccess.cpp ${CMAKE_CURRENT_LIST_DIR}/bankaccess.h
  ${CMAKE_CURRENT_LIST_DIR}/passwordcheckdelay.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordcheckdelay.h
  ${CMAKE_CURRENT_LIST_DIR}/starmask.h
)
