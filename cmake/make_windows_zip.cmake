# cmake -DEXE=file -DZIP=file -DSUMS=file -DTEXTS=source=name,... -DSTAGE=folder
#       -DZIP_PROGRAM=zip -DEPOCH=seconds -P make_windows_zip.cmake
#
# Makes ZIP of EXE and the TEXTS (each source file under its name, with CRLF
# line ends), and SUMS, the sha256 of ZIP and of EXE in sha256sum's form.
# The same inputs give the same bytes (https://reproducible-builds.org/docs/archives/):
# every member is stamped EPOCH in UTC (zip writes local DOS times), has
# fixed permissions rather than the umask's, and comes in a fixed order; -X
# leaves out the builder's user and group ids and extra times, -D folders.
foreach(var EXE ZIP SUMS TEXTS STAGE ZIP_PROGRAM EPOCH)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_windows_zip.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
get_filename_component(exe_name ${EXE} NAME)
file(COPY_FILE ${EXE} ${STAGE}/${exe_name})
file(CHMOD ${STAGE}/${exe_name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(members ${exe_name})
string(REPLACE "," ";" TEXTS "${TEXTS}")
foreach(pair IN LISTS TEXTS)
  string(REGEX MATCH "^(.*)=([^=]*)$" _ "${pair}")
  set(name ${CMAKE_MATCH_2})
  file(READ ${CMAKE_MATCH_1} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${STAGE}/${name} "${text}")
  file(CHMOD ${STAGE}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND members ${name})
endforeach()

execute_process(COMMAND touch -d @${EPOCH} ${members} WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "touch could not stamp the zip's members")
endif()
file(REMOVE ${ZIP} ${SUMS})
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP_PROGRAM} -q -X -D ${ZIP} ${members}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ZIP_PROGRAM} could not make ${ZIP} (${rc})")
endif()

file(SHA256 ${ZIP} zip_sum)
file(SHA256 ${STAGE}/${exe_name} exe_sum)
get_filename_component(zip_name ${ZIP} NAME)
file(WRITE ${SUMS} "${zip_sum}  ${zip_name}\n${exe_sum}  ${exe_name}\n")
