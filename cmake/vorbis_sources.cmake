# libogg and libvorbis (Lingvo's sound archives) compiled from Debian's source packages
# (scripts/fetch-source-package.sh): for the Windows build, which has no Debian package of them,
# and for the fuzzers, which see into the decoder when it is built with their instrumentation.
# Their libraries' C files, vorbisfile and vorbisenc (the tests encode their sounds) in one.
foreach(source TOLVEK_OGG_SOURCE TOLVEK_VORBIS_SOURCE)
  if(NOT ${source})
    message(FATAL_ERROR "${source}: the unpacked Debian source (scripts/fetch-source-package.sh)")
  endif()
endforeach()
# <ogg/os_types.h> takes its sized types from a config_types.h that libogg's configure writes:
# mingw-w64 names them itself, elsewhere they are the <stdint.h> ones.
if(NOT WIN32)
  file(WRITE ${CMAKE_BINARY_DIR}/ogg-config/ogg/config_types.h
       "#pragma once\n#include <stdint.h>\n"
       "typedef int16_t ogg_int16_t;\ntypedef uint16_t ogg_uint16_t;\n"
       "typedef int32_t ogg_int32_t;\ntypedef uint32_t ogg_uint32_t;\n"
       "typedef int64_t ogg_int64_t;\ntypedef uint64_t ogg_uint64_t;\n")
endif()
add_library(tolvek_ogg STATIC ${TOLVEK_OGG_SOURCE}/src/framing.c ${TOLVEK_OGG_SOURCE}/src/bitwise.c)
target_include_directories(tolvek_ogg SYSTEM PUBLIC ${TOLVEK_OGG_SOURCE}/include
                           ${CMAKE_BINARY_DIR}/ogg-config)
target_compile_options(tolvek_ogg PRIVATE -w)

set(vorbis_files mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1
    floor0 res0 mapping0 registry codebook sharedbook lookup bitrate vorbisfile vorbisenc)
list(TRANSFORM vorbis_files PREPEND ${TOLVEK_VORBIS_SOURCE}/lib/)
list(TRANSFORM vorbis_files APPEND .c)
add_library(tolvek_vorbis STATIC ${vorbis_files})
target_include_directories(tolvek_vorbis PRIVATE ${TOLVEK_VORBIS_SOURCE}/lib)
target_include_directories(tolvek_vorbis SYSTEM PUBLIC ${TOLVEK_VORBIS_SOURCE}/include)
target_link_libraries(tolvek_vorbis PUBLIC tolvek_ogg)
# -fno-sanitize: the library shifts signed numbers past their width when it builds codebooks,
# harmless on the machines it runs on; the fuzzers look for what reads or writes out of bounds.
target_compile_options(tolvek_vorbis PRIVATE -w -fno-sanitize=undefined)
# The flags Debian's own build of the library is compiled with (its configure's for x86 Linux,
# then Debian's -O2), so that both programs decode a sound to the same samples: other flags
# round a few samples of a sound the other way.
target_compile_options(tolvek_vorbis PRIVATE -O2 -ffast-math -fsigned-char)
target_compile_options(tolvek_ogg PRIVATE -fno-sanitize=undefined)
set(TOLVEK_VORBIS_TARGET tolvek_vorbis CACHE INTERNAL "")
set(TOLVEK_VORBISENC_TARGET tolvek_vorbis CACHE INTERNAL "")
