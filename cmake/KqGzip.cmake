# kq_gzip(FILE): writes FILE.gz beside FILE at configure time, compressed as
# Debian wants its documents: at the highest level, without a name or time
# stamp, so that the same text always gives the same bytes.
include_guard(GLOBAL)

function(kq_gzip file)
  execute_process(COMMAND gzip -9nc ${file} OUTPUT_FILE ${file}.gz RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()
