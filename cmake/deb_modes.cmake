# CPack's pre- and post-build script (CPACK_PRE_BUILD_SCRIPTS,
# CPACK_POST_BUILD_SCRIPTS): the Debian package's modes do not follow the
# builder's umask, as dpkg-buildpackage's do not.
#
# Before packing: the folders cmake --install made in the staging tree are
# made 0755 (CMake 3.25 makes them under the umask whatever
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says); files get their modes
# from install() already.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(CHMOD "${folder}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
           GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

# After packing: CPack gives each member of a .deb's ar archive the mode its
# work file got under the umask; Debian's own tools write 100644. The mode
# is the 8 characters at 40 in each 60-byte member header, which follows the
# 8-byte "!<arch>\n" and its predecessor's data (padded to an even size);
# the size is the 10 characters at 48.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE ${deb} deb_size)
  set(offset 8)
  while(offset LESS deb_size)
    file(READ ${deb} header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at ${offset}")
    endif()
    math(EXPR mode_at "${offset} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$1\" bs=1 seek=$2 conv=notrunc status=none"
                            sh ${deb} ${mode_at} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${deb}: could not set the mode of the ar member at ${offset}")
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
