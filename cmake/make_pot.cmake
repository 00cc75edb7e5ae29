# Makes the translation template from the sources (MODE=write) or checks that
# the committed one is current (MODE=check). Locations are left out and the
# entries sorted, so the template changes only when a text does.
# (Run as a script: the lists below keep their empty lines.)
cmake_policy(SET CMP0007 NEW)
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/src/*.cpp" "${SOURCE_DIR}/src/*.h")
list(SORT sources)
set(fresh "${POT}.new")
execute_process(
    COMMAND "${XGETTEXT}" --language=C++ --from-code=UTF-8 --keyword=tr --keyword=trArgs:1 --keyword=trNoop
        --no-location --sort-output --package-name=lumisto "--package-version=${VERSION}"
        --msgid-bugs-address=https://lumisto.org/ -o "${fresh}" ${sources}
    WORKING_DIRECTORY "${SOURCE_DIR}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "xgettext failed")
endif()
if(NOT EXISTS "${fresh}")
    file(WRITE "${fresh}" "")
endif()
# The file's text without its creation date (which changes on every run).
function(strip_date path out)
    file(READ "${path}" text)
    string(REGEX REPLACE "\"POT-Creation-Date: [^\n]*\n" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
if(MODE STREQUAL "write")
    file(RENAME "${fresh}" "${POT}")
    return()
endif()
strip_date("${fresh}" new_lines)
set(old_lines "")
if(EXISTS "${POT}")
    strip_date("${POT}" old_lines)
endif()
file(REMOVE "${fresh}")
if(NOT new_lines STREQUAL old_lines)
    message(FATAL_ERROR "po/lumisto.pot is stale: a text shown to the user changed. "
        "Run `cmake --build BUILD --target update-po` and translate the new entries of po/*.po.")
endif()
