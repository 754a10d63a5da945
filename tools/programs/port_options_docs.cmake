# The port options' part of the README and of the manual page, written from the game's own table
# of them: `make docs` (and `make test`, outside CI) writes them, the test checks them.
add_executable(quintrix-port-options-docs ${CMAKE_SOURCE_DIR}/tools/port_options_docs.cpp)
set_target_properties(quintrix-port-options-docs PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOOLS_DIR})
target_link_libraries(quintrix-port-options-docs PRIVATE quintrix_headless)
set(QUINTRIX_DOCUMENTED README.md docs/quintrix.6)
add_custom_target(docs
  COMMAND quintrix-port-options-docs update ${QUINTRIX_DOCUMENTED}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} VERBATIM)
if(QUINTRIX_TESTS)
  add_test(NAME port_options_docs
    COMMAND quintrix-port-options-docs check ${QUINTRIX_DOCUMENTED}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # The tool itself: a part that disagrees is found and written anew, a file without markers
  # refused.
  add_test(NAME port_options_docs_tool
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/port_options_docs_test.sh
            $<TARGET_FILE:quintrix-port-options-docs> ${CMAKE_SOURCE_DIR}/README.md
            ${CMAKE_SOURCE_DIR}/docs/quintrix.6)
endif()
