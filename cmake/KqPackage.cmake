# The package target. On Linux CPack's Debian package of what cmake --install
# puts in place, its library dependencies found by dpkg-shlibdeps:
#   cmake --build --preset run --target package   ->  build/run/kq-dadeded_VERSION_ARCH.deb
# For Windows the release zip of the exe and its text files, and SHA256SUMS:
#   cmake --build --preset win32 --target package ->  build/win32/KQ-REZ-V1-1.00-win32.zip
# Both take every time they carry from KQ_SOURCE_DATE_EPOCH (KqReproducible).
if(WIN32)
  include(KqWindowsZip)
  return()
endif()
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

set(KQ_PACKAGE_CONTACT "KQ-DADEDED developers <kq-dadeded@example.org>"
    CACHE STRING "The Debian package's maintainer, \"Name <address>\"")

# Debian wants a changelog in every package.
include(KqGzip)
set(kq_changelog ${CMAKE_BINARY_DIR}/package/changelog)
kq_epoch_of_date(kq_release_epoch ${KQ_RELEASE_DATE})
kq_format_epoch(kq_release_day ${kq_release_epoch} "%a, %d %b %Y %H:%M:%S +0000")
file(WRITE ${kq_changelog}
"kq-dadeded (${PROJECT_VERSION}) unstable; urgency=low

  * Version ${PROJECT_VERSION}.

 -- ${KQ_PACKAGE_CONTACT}  ${kq_release_day}
")
kq_gzip(${kq_changelog})
install(FILES ${kq_changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kq-dadeded)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
string(SUBSTRING "${KQ_SUMMARY}" 0 1 kq_first)
string(SUBSTRING "${KQ_SUMMARY}" 1 -1 kq_rest)
string(TOLOWER "${kq_first}" kq_first)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${kq_first}${kq_rest}")
set(CPACK_PACKAGE_DESCRIPTION "${KQ_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT ${KQ_PACKAGE_CONTACT})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
# CPack's archives (CMake 3.25) give every member of the ar archive and of
# both tar archives SOURCE_DATE_EPOCH as its time, and their gzip headers
# none; it owns them as root and sorts them. cpack reads this file before it
# packs, so a package target started without the variable gets it too.
# deb_modes.cmake fixes the modes that would follow the umask.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_modes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_modes.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/package/source-date-epoch.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE}
     CONTENT "set(ENV{SOURCE_DATE_EPOCH} ${KQ_SOURCE_DATE_EPOCH})\n")
include(CPack)
