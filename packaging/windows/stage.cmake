# Lays out the portable folder that both the zip and the installer are made from (cmake -P):
#   STAGE     the folder, emptied first: tolvek-compiler-VERSION
#   PROGRAMS  the programs (;-separated), copied and stripped of their symbols
#   STRIP     mingw-w64's strip
#   HELP      help/help.html
#   README    readme.txt in UTF-8 with LF line ends and @TOLVEK_VERSION@
#   VERSION   the program's version
# The readme is written as Windows' Notepad shows it best: a UTF-8 byte-order mark, CR LF.
foreach(name STAGE PROGRAMS STRIP HELP README VERSION)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "stage.cmake: -D${name}=... missing")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/help ${STAGE}/dictionaries)
foreach(program IN LISTS PROGRAMS)
  cmake_path(GET program FILENAME name)
  execute_process(COMMAND ${STRIP} --strip-all -o ${STAGE}/${name} ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(COPY_FILE ${HELP} ${STAGE}/help/help.html)

file(READ ${README} text)
set(TOLVEK_VERSION ${VERSION})
string(CONFIGURE "${text}" text @ONLY)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE ${STAGE}/readme.txt "${bom}${text}")
