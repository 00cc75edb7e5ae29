# Translations: po/NAME.po is compiled (msgfmt --check refuses a catalogue
# whose translations change a printf conversion or are malformed) into
# build/locale/NAME/LC_MESSAGES/lumisto.mo, where the programs of the build
# tree find it, and installed under the standard locale folder.
#
# po/lumisto.pot is made from the sources by xgettext (every tr("...") and
# trArgs("...")). The build fails while the committed template is stale, so a
# new text cannot be forgotten: `cmake --build build --target update-pot`
# writes it anew, and `--target update-po` merges it into every catalogue.

find_program(LUMISTO_MSGFMT msgfmt REQUIRED)
find_program(LUMISTO_XGETTEXT xgettext REQUIRED)
find_program(LUMISTO_MSGMERGE msgmerge REQUIRED)
find_program(LUMISTO_MSGATTRIB msgattrib REQUIRED)
find_program(LUMISTO_MSGUNIQ msguniq REQUIRED)

set(LUMISTO_LOCALE_BUILD_DIR "${CMAKE_BINARY_DIR}/locale")
file(GLOB LUMISTO_PO_FILES CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/po/*.po")
set(LUMISTO_MO_FILES "")
foreach(po IN LISTS LUMISTO_PO_FILES)
    get_filename_component(lang "${po}" NAME_WE)
    set(mo "${LUMISTO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES/lumisto.mo")
    add_custom_command(OUTPUT "${mo}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${LUMISTO_LOCALE_BUILD_DIR}/${lang}/LC_MESSAGES"
        COMMAND "${LUMISTO_MSGFMT}" --check -o "${mo}" "${po}"
        DEPENDS "${po}"
        COMMENT "Compiling the ${lang} catalogue")
    list(APPEND LUMISTO_MO_FILES "${mo}")
    install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES")
endforeach()
add_custom_target(translations ALL DEPENDS ${LUMISTO_MO_FILES})

set(LUMISTO_POT "${PROJECT_SOURCE_DIR}/po/lumisto.pot")
set(LUMISTO_POT_SCRIPT "${PROJECT_SOURCE_DIR}/cmake/make_pot.cmake")
set(LUMISTO_POT_ARGS
    "-DXGETTEXT=${LUMISTO_XGETTEXT}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}" "-DPOT=${LUMISTO_POT}"
    "-DVERSION=${PROJECT_VERSION}")
add_custom_target(check-pot ALL
    COMMAND "${CMAKE_COMMAND}" ${LUMISTO_POT_ARGS} -DMODE=check -P "${LUMISTO_POT_SCRIPT}"
    COMMENT "Checking that po/lumisto.pot holds every text of the sources"
    VERBATIM)
add_custom_target(update-pot
    COMMAND "${CMAKE_COMMAND}" ${LUMISTO_POT_ARGS} -DMODE=write -P "${LUMISTO_POT_SCRIPT}"
    VERBATIM)
set(LUMISTO_PO_UPDATES "")
foreach(po IN LISTS LUMISTO_PO_FILES)
    # Two branches that added the same text leave it twice after a merge.
    list(APPEND LUMISTO_PO_UPDATES COMMAND "${LUMISTO_MSGUNIQ}" --use-first --no-location --sort-output
        -o "${po}" "${po}")
    list(APPEND LUMISTO_PO_UPDATES COMMAND "${LUMISTO_MSGMERGE}" --quiet --update --backup=none --no-location
        --sort-output "${po}" "${LUMISTO_POT}")
    # Texts that left the sources leave the catalogue too (an obsolete entry
    # kept at the end would come back as a duplicate when two branches merge).
    list(APPEND LUMISTO_PO_UPDATES COMMAND "${LUMISTO_MSGATTRIB}" --no-obsolete --no-location --sort-output
        -o "${po}" "${po}")
endforeach()
add_custom_target(update-po ${LUMISTO_PO_UPDATES} DEPENDS update-pot VERBATIM)
