# The built-in pictures and the program's icon kept in resources/ are what
# tools/make_resources makes now, byte for byte: a text, a drawing or the
# version changed without scripts/make-resources run again fails here.
#   cmake -DGENERATOR=make_resources -DICON_MAKER=make_ico -DFONT=...
#         -DRANK_FONT=... -DDRAWN=DIR -DKEPT=resources/ -P pictures_test.cmake
file(REMOVE_RECURSE ${DRAWN})
file(MAKE_DIRECTORY ${DRAWN})
execute_process(COMMAND ${GENERATOR} ${FONT} ${RANK_FONT} ${DRAWN} OUTPUT_QUIET
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the picture generator failed: ${status}")
endif()
# As scripts/make-resources makes it: magenta is the form's key colour.
execute_process(COMMAND ${ICON_MAKER} --transparent ff00ff ${DRAWN}/form_icon.png
                        ${DRAWN}/program_icon.ico OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the icon maker failed: ${status}")
endif()

file(GLOB drawn RELATIVE ${DRAWN} ${DRAWN}/*.png ${DRAWN}/*.ico)
file(GLOB kept RELATIVE ${KEPT} ${KEPT}/*.png ${KEPT}/*.ico)
list(SORT drawn)
list(SORT kept)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "made: ${drawn}\nresources/ holds: ${kept}")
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
  message(FATAL_ERROR "made anew, these differ from resources/ (run "
                      "scripts/make-resources): ${differ}")
endif()
list(LENGTH drawn count)
message(STATUS "${count} files as made")
