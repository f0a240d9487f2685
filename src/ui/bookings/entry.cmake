target_sources(talerwerk_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ausgabeform.cpp ${CMAKE_CURRENT_LIST_DIR}/ausgabeform.h
)
