# Run by cpack on the staged files before it packs them: Debian installs manual pages and the
# package's changelog gzip-compressed, whichever folder of the project installed them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(compress ${staged})
list(FILTER compress INCLUDE REGEX "/share/man/.*\\.[1-9]$|/share/doc/[^/]+/changelog$")
foreach(file IN LISTS compress)
  execute_process(COMMAND gzip -9 -n -f "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${file}")
  endif()
endforeach()
