target_sources(talerwerk_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/programversion.cpp ${CMAKE_CURRENT_LIST_DIR}/programversion.h
  ${CMAKE_CURRENT_LIST_DIR}/programupdate.cpp ${CMAKE_CURRENT_LIST_DIR}/programupdate.h
)

# Update packages are checked with an Ed25519 signature and unpacked with libzip.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TW_SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(TW_LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(talerwerk_core PUBLIC PkgConfig::TW_SODIUM PkgConfig::TW_LIBZIP)
