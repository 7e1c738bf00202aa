# The built-in pictures kept in resources/ are what the generator draws now,
# byte for byte: a text, a drawing or the version changed without
# resources/make_resources.sh run again fails here.
#   cmake -DGENERATOR=make_resources -DFONT=... -DRANK_FONT=... -DDRAWN=DIR
#         -DKEPT=resources/ -P pictures_test.cmake
file(REMOVE_RECURSE ${DRAWN})
file(MAKE_DIRECTORY ${DRAWN})
execute_process(COMMAND ${GENERATOR} ${FONT} ${RANK_FONT} ${DRAWN} OUTPUT_QUIET
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${status}")
endif()

file(GLOB drawn RELATIVE ${DRAWN} ${DRAWN}/*.png)
file(GLOB kept RELATIVE ${KEPT} ${KEPT}/*.png)
list(SORT drawn)
list(SORT kept)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "the generator draws ${drawn}\nresources/ holds ${kept}")
endif()
set(differ "")
foreach(name IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DRAWN}/${name} ${KEPT}/${name}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differ ${name})
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "drawn anew, these differ from resources/ (run "
                      "resources/make_resources.sh): ${differ}")
endif()
list(LENGTH drawn count)
message(STATUS "${count} pictures as drawn")
