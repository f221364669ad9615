# SQLite for the Windows build, where Debian has no package of it: a static library compiled
# from the amalgamation that scripts/fetch-sqlite.sh builds from Debian's own source package,
# at the version the Linux build links and with Debian's compile options (its
# compile-definitions.txt), so that both programs store and read the same way.
# Defines tolvek_sqlite, also as tolvek::sqlite, and TOLVEK_SQLITE_TARGET naming it.
set(TOLVEK_SQLITE_AMALGAMATION "" CACHE PATH
    "Folder with sqlite3.c, sqlite3.h and compile-definitions.txt (scripts/fetch-sqlite.sh prints it)")
foreach(file sqlite3.c sqlite3.h compile-definitions.txt)
  if(NOT EXISTS "${TOLVEK_SQLITE_AMALGAMATION}/${file}")
    message(FATAL_ERROR "No ${file} in TOLVEK_SQLITE_AMALGAMATION (\"${TOLVEK_SQLITE_AMALGAMATION}\"): "
                        "pass -DTOLVEK_SQLITE_AMALGAMATION=\"$(scripts/fetch-sqlite.sh)\"")
  endif()
endforeach()

file(STRINGS ${TOLVEK_SQLITE_AMALGAMATION}/compile-definitions.txt sqlite_definitions)
add_library(tolvek_sqlite STATIC ${TOLVEK_SQLITE_AMALGAMATION}/sqlite3.c)
target_include_directories(tolvek_sqlite SYSTEM PUBLIC ${TOLVEK_SQLITE_AMALGAMATION})
target_compile_definitions(tolvek_sqlite PRIVATE ${sqlite_definitions})
# Reads and writes at an offset set first rather than given in an OVERLAPPED: the same calls on
# Windows, but under wine an OVERLAPPED makes every page read and write a round trip to the wine
# server (a compile of a million entries took 2.4 times as long as on Linux). It changes no
# option that the library reports.
target_compile_definitions(tolvek_sqlite PRIVATE SQLITE_WIN32_NO_OVERLAPPED)
# As Debian compiles it; the project's warnings are for the project's own code.
target_compile_options(tolvek_sqlite PRIVATE -fno-strict-aliasing -w)
# Copies of a size known only at run time (records, cells, values: most of a few dozen bytes)
# inline below 8 KiB instead of calling msvcrt.dll's memcpy, whose call costs more than such a
# copy (under wine, where the C library is wine's, too). It changes no option the library reports.
target_compile_options(tolvek_sqlite PRIVATE -minline-stringops-dynamically)
# A memcmp that compares more than a byte at a time, taken by every program that links SQLite
# (the library's own calls find it here first), compiled with the project's warnings. Not
# builtin, so that its own comparisons do not become calls of itself.
add_library(tolvek_memcmp OBJECT ${CMAKE_CURRENT_LIST_DIR}/../src/platform/memcmp_win.cpp)
target_compile_options(tolvek_memcmp PRIVATE -fno-builtin -fno-tree-loop-distribute-patterns)
target_sources(tolvek_sqlite PRIVATE $<TARGET_OBJECTS:tolvek_memcmp>)
add_library(tolvek::sqlite ALIAS tolvek_sqlite)
set(TOLVEK_SQLITE_TARGET tolvek::sqlite)
