target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/statementline.h
  ${CMAKE_CURRENT_LIST_DIR}/statementtext.cpp ${CMAKE_CURRENT_LIST_DIR}/statementtext.h
  ${CMAKE_CURRENT_LIST_DIR}/csvstatement.cpp ${CMAKE_CURRENT_LIST_DIR}/csvstatement.h
  ${CMAKE_CURRENT_LIST_DIR}/camtstatement.cpp ${CMAKE_CURRENT_LIST_DIR}/camtstatement.h
  ${CMAKE_CURRENT_LIST_DIR}/mt940statement.cpp ${CMAKE_CURRENT_LIST_DIR}/mt940statement.h
  ${CMAKE_CURRENT_LIST_DIR}/statementreader.cpp ${CMAKE_CURRENT_LIST_DIR}/statementreader.h
)
