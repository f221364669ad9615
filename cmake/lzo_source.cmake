# LZO for the Windows build, which Debian has no mingw-w64 package of: minilzo, the library's
# own one-file subset with LZO1X's compressor and safe decompressor, compiled from Debian's
# source package of the liblzo2 the Linux build links (scripts/fetch-source-package.sh).
# The program includes <lzo/lzo1x.h> on both systems; minilzo defines what it declares.
if(NOT TOLVEK_LZO_SOURCE)
  message(FATAL_ERROR "TOLVEK_LZO_SOURCE: the unpacked lzo2 source (scripts/build-windows.sh)")
endif()
add_library(tolvek_lzo STATIC ${TOLVEK_LZO_SOURCE}/minilzo/minilzo.c)
target_include_directories(tolvek_lzo PRIVATE ${TOLVEK_LZO_SOURCE}/minilzo
                           ${TOLVEK_LZO_SOURCE}/include/lzo)
target_include_directories(tolvek_lzo SYSTEM PUBLIC ${TOLVEK_LZO_SOURCE}/include)
set(TOLVEK_LZO_TARGET tolvek_lzo CACHE INTERNAL "")
