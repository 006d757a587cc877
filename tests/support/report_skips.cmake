# Prints the reasons that skipped tests noted in the file NOTES, after a run of CTest, which says
# only that they were skipped. usage: cmake -DNOTES=FILE -P report_skips.cmake
if(NOT EXISTS "${NOTES}")
  return()
endif()
file(STRINGS "${NOTES}" reasons)
list(SORT reasons)
list(JOIN reasons "\n\t  " text)
execute_process(COMMAND "${CMAKE_COMMAND}" -E echo "\nWhy they were skipped:\n\t  ${text}")
