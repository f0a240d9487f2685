target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/passwordhash.cpp ${CMAKE_CURRENT_LIST_DIR}/passwordhash.h
  ${CMAKE_CURRENT_LIST_DIR}/mainpassword.cpp ${CMAKE_CURRENT_LIST_DIR}/mainpassword.h
  ${CMAKE_CURRENT_LIST_DIR}/bankdata.cpp ${CMAKE_CURRENT_LIST_DIR}/bankdata.h
  ${CMAKE_CURRENT_LIST_DIR}/windowfinder.cpp ${CMAKE_CURRENT_LIST_DIR}/windowfinder.h
)

# Finding an open window by its title talks to the X server; without the library the
# program opens the address instead.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(TW_XCB QUIET IMPORTED_TARGET xcb)
endif()
if(TW_XCB_FOUND)
  target_link_libraries(talerwerk_core PUBLIC PkgConfig::TW_XCB)
  set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/windowfinder.cpp APPEND PROPERTY COMPILE_DEFINITIONS TW_HAVE_XCB)
endif()
