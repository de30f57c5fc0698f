# Read by ctest after the discovered tests (the build writes long_tests_ctest.cmake, which sets the
# policies, curbside_long_tests and curbside_test_areas and includes this file). Each test program's
# discovery left the names it found in curbside_<area>_tests (run twice) and
# curbside_<area>_long_tests (the long ones, run once).
#
# A listed name that no program holds stops the run: the list would otherwise go stale in silence
# when a test is renamed, and the renamed test would lose its place at the front and its time.
set(curbside_all_built TRUE)
set(curbside_found_long)
foreach(area IN LISTS curbside_test_areas)
  # Every program has tests that run twice; without them it was not built (its discovery left a
  # failing "_NOT_BUILT" test that says so) and the check would blame the list.
  if(NOT curbside_${area}_tests)
    set(curbside_all_built FALSE)
  endif()
  list(APPEND curbside_found_long ${curbside_${area}_long_tests})
endforeach()

if(curbside_all_built)
  set(curbside_stale)
  foreach(test IN LISTS curbside_long_tests)
    if(NOT test IN_LIST curbside_found_long)
      list(APPEND curbside_stale ${test})
    endif()
  endforeach()
  if(curbside_stale)
    list(JOIN curbside_stale "\n  " curbside_stale_lines)
    message(FATAL_ERROR "tests/long_tests.cmake names tests that no test program holds:\n  ${curbside_stale_lines}\n"
                        "Rename them there as they were renamed in the code, or drop them.")
  endif()
endif()

# The long tests first, in the list's order, labelled with their program's area and "long".
set(curbside_cost 1000)
foreach(test IN LISTS curbside_long_tests)
  foreach(area IN LISTS curbside_test_areas)
    if(test IN_LIST curbside_${area}_long_tests)
      set_tests_properties(${test} PROPERTIES COST ${curbside_cost} LABELS "${area};long")
    endif()
  endforeach()
  math(EXPR curbside_cost "${curbside_cost} - 10")
endforeach()
