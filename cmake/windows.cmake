# The Windows build (cross-compiled with cmake/mingw-w64-x86_64.cmake). Debian has no Windows
# build of ICU, Qt or SQLite: the system's own services stand in for ICU, SQLite comes from its
# amalgamation, GoogleTest and CLI11 from the sources Debian ships. No Qt window, benchmarks or
# fuzzers. find_package(GTest) and find_package(CLI11) find the pieces built here.
set(TOLVEK_BUILD_GUI OFF)
set(TOLVEK_BUILD_BENCH OFF)
set(TOLVEK_BUILD_FUZZ OFF)

# The window's icon, version and manifest.
enable_language(RC)

include(${CMAKE_CURRENT_LIST_DIR}/sqlite_amalgamation.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/compression_sources.cmake)

# The program's own copies of a size known only at run time (a line into its batch, a row into
# its statement's batch, a page into a gathered write) inline below 8 KiB as SQLite's do:
# msvcrt.dll's memcpy and memmove cost more to call than such a copy.
add_compile_options(-minline-stringops-dynamically)

# zlib from Debian's libz-mingw-w64-dev, linked in: its zlib1.dll is no part of Windows.
set(ZLIB_USE_STATIC_LIBS ON)

# GoogleTest from Debian's googletest sources, with Windows' own threads rather than
# winpthreads. Tests are listed when ctest runs (under wine), not when they are linked.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
     "# GTest::gtest and GTest::gtest_main come from /usr/src/googletest, built here.\n")
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# CLI11 is header-only. Its folder alone goes on the include path: /usr/include itself would
# put the host's C library headers before mingw-w64's.
set(cli11_include ${CMAKE_BINARY_DIR}/cli11-include)
file(MAKE_DIRECTORY ${cli11_include})
file(CREATE_LINK /usr/include/CLI ${cli11_include}/CLI SYMBOLIC)
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/cli11-config.cmake
     "if(NOT TARGET CLI11::CLI11)\n"
     "  add_library(CLI11::CLI11 INTERFACE IMPORTED)\n"
     "  target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${cli11_include})\n"
     "endif()\n")
