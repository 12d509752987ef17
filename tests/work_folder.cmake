# The working folder of the test suites: MODE=empty makes it anew, empty;
# MODE=check fails, naming them, when files were left in it.
if(MODE STREQUAL "empty")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
elseif(MODE STREQUAL "check")
  file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${FOLDER}" "${FOLDER}/*")
  if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "Files left in the tests' working folder ${FOLDER}:\n  ${names}")
  endif()
else()
  message(FATAL_ERROR "MODE must be empty or check")
endif()
