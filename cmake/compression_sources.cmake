# The compression libraries of the Windows build, which Debian has no mingw-w64 packages of,
# compiled from Debian's source packages of the versions the Linux build links
# (scripts/fetch-source-package.sh, called by scripts/build-windows.sh):
# - LZO (MDict's blocks): minilzo, the library's own one-file subset with LZO1X's compressor
#   and safe decompressor. The program includes <lzo/lzo1x.h> on both systems; minilzo
#   defines what it declares.
# - bzip2 (slob's bins): its library's seven files.
# - liblzma (slob's LZMA2 bins): xz's own CMake build of its library, static.
# - libogg and libvorbis (Lingvo's sound archives): cmake/vorbis_sources.cmake.
foreach(source TOLVEK_LZO_SOURCE TOLVEK_BZIP2_SOURCE TOLVEK_XZ_SOURCE)
  if(NOT ${source})
    message(FATAL_ERROR "${source}: the unpacked Debian source (scripts/build-windows.sh)")
  endif()
endforeach()

add_library(tolvek_lzo STATIC ${TOLVEK_LZO_SOURCE}/minilzo/minilzo.c)
target_include_directories(tolvek_lzo PRIVATE ${TOLVEK_LZO_SOURCE}/minilzo
                           ${TOLVEK_LZO_SOURCE}/include/lzo)
target_include_directories(tolvek_lzo SYSTEM PUBLIC ${TOLVEK_LZO_SOURCE}/include)
set(TOLVEK_LZO_TARGET tolvek_lzo CACHE INTERNAL "")

set(bzip2_files blocksort huffman crctable randtable compress decompress bzlib)
list(TRANSFORM bzip2_files PREPEND ${TOLVEK_BZIP2_SOURCE}/)
list(TRANSFORM bzip2_files APPEND .c)
add_library(tolvek_bzip2 STATIC ${bzip2_files})
target_include_directories(tolvek_bzip2 SYSTEM PUBLIC ${TOLVEK_BZIP2_SOURCE})
target_compile_options(tolvek_bzip2 PRIVATE -w)
set(TOLVEK_BZIP2_TARGET tolvek_bzip2 CACHE INTERNAL "")

set(BUILD_SHARED_LIBS OFF)
# xz's own tests are xz's to run, not ours (this build's tests need no BUILD_TESTING).
set(BUILD_TESTING OFF CACHE BOOL "" FORCE)
add_subdirectory(${TOLVEK_XZ_SOURCE} ${CMAKE_BINARY_DIR}/xz EXCLUDE_FROM_ALL SYSTEM)
set(TOLVEK_LZMA_TARGET liblzma CACHE INTERNAL "")
# xz's build keeps the library's own headers to itself.
target_include_directories(liblzma SYSTEM INTERFACE ${TOLVEK_XZ_SOURCE}/src/liblzma/api)

include(${CMAKE_CURRENT_LIST_DIR}/vorbis_sources.cmake)
