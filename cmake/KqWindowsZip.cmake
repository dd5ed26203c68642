# The Windows release: KQ-REZ-V1-<version>-win32.zip (win64 for the 64-bit
# build) holding the exe as built here, the very file the tests run, and
# LICENSE.txt and README.txt with Windows line ends; SHA256SUMS beside it
# lists the zip and the exe. make_windows_zip.cmake says how the zip is made
# the same byte for byte.
include_guard(GLOBAL)

find_program(KQ_ZIP zip DOC "Info-ZIP's zip, for the Windows release zip")
if(NOT KQ_ZIP)
  message(WARNING "no zip program (Debian: package zip): the package target cannot make the release zip")
  set(KQ_ZIP zip)
endif()

# The version as the exe's version record writes it: 1.0 is "1.00".
set(kq_minor 0${PROJECT_VERSION_MINOR})
string(REGEX REPLACE "^0*([0-9][0-9])$" "\\1" kq_minor "${kq_minor}")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(kq_windows win64)
else()
  set(kq_windows win32)
endif()
set(kq_zip ${CMAKE_BINARY_DIR}/KQ-REZ-V1-${PROJECT_VERSION_MAJOR}.${kq_minor}-${kq_windows}.zip)
set(kq_sums ${CMAKE_BINARY_DIR}/SHA256SUMS)

add_custom_command(
  OUTPUT ${kq_zip} ${kq_sums}
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:kq-rez-v1> -DZIP=${kq_zip} -DSUMS=${kq_sums}
          -DTEXTS=${PROJECT_SOURCE_DIR}/LICENSE=LICENSE.txt,${PROJECT_SOURCE_DIR}/README.md=README.txt
          -DSTAGE=${CMAKE_BINARY_DIR}/package/zip -DZIP_PROGRAM=${KQ_ZIP} -DEPOCH=${KQ_SOURCE_DATE_EPOCH}
          -P ${CMAKE_CURRENT_LIST_DIR}/make_windows_zip.cmake
  DEPENDS kq-rez-v1 ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md
          ${CMAKE_CURRENT_LIST_DIR}/make_windows_zip.cmake
  COMMENT "Making ${kq_zip} and SHA256SUMS"
  VERBATIM)
add_custom_target(package DEPENDS ${kq_zip} ${kq_sums})
