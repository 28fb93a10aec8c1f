# cmake -DFILES="a;b;..." -P Compress.cmake: writes FILE.gz (gzip -9) and, where Debian's
# brotli is installed, FILE.br (brotli -q 11) beside each file, for the page's server to send
# to browsers that accept them. A copy is written anew each time, so none is older than its file.
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
foreach(file IN LISTS FILES)
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -k -f "${file}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "brotli ${file} failed")
    endif()
  else()
    file(REMOVE "${file}.br")  # a copy from an older build would be out of date
  endif()
endforeach()
# gzip and brotli give a copy its file's time, brotli to the second only: the copies are
# stamped now, so that the server, which sends no copy older than its file, takes them.
foreach(file IN LISTS FILES)
  foreach(suffix .gz .br)
    if(EXISTS "${file}${suffix}")
      file(TOUCH_NOCREATE "${file}${suffix}")
    endif()
  endforeach()
endforeach()
