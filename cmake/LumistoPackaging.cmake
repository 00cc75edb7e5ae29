# What `cmake --install` puts on a system, and the Debian package CPack makes
# of it (`make package`). The desktop, icon and MIME caches are refreshed by
# the triggers of desktop-file-utils, hicolor-icon-theme and shared-mime-info,
# so the package carries no maintainer scripts.

install(TARGETS lumisto RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES data/lumisto.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES data/lumisto.svg DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
file(GLOB LUMISTO_ICONS "${PROJECT_SOURCE_DIR}/resources/icons/lumisto-*.png")
foreach(icon IN LISTS LUMISTO_ICONS)
    string(REGEX REPLACE ".*lumisto-([0-9]+)\\.png$" "\\1" size "${icon}")
    install(FILES "${icon}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
        RENAME lumisto.png)
endforeach()
install(FILES data/lumisto-mime.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME lumisto.xml)
install(FILES data/org.lumisto.Lumisto.metainfo.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

# The manual page and the changelog are installed compressed, as Debian's
# policy wants them (gzip -n: no name or time stamp, so the bytes repeat).
find_program(LUMISTO_GZIP gzip REQUIRED)
set(LUMISTO_DOC_BUILD "${CMAKE_BINARY_DIR}/doc")
add_custom_command(OUTPUT "${LUMISTO_DOC_BUILD}/lumisto.1.gz" "${LUMISTO_DOC_BUILD}/changelog.gz"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${LUMISTO_DOC_BUILD}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${PROJECT_SOURCE_DIR}/data/lumisto.1" "${PROJECT_SOURCE_DIR}/data/changelog"
        "${LUMISTO_DOC_BUILD}"
    COMMAND "${LUMISTO_GZIP}" -9nf "${LUMISTO_DOC_BUILD}/lumisto.1" "${LUMISTO_DOC_BUILD}/changelog"
    DEPENDS data/lumisto.1 data/changelog
    COMMENT "Compressing the manual page and the changelog")
add_custom_target(documentation ALL DEPENDS "${LUMISTO_DOC_BUILD}/lumisto.1.gz" "${LUMISTO_DOC_BUILD}/changelog.gz")
install(FILES "${LUMISTO_DOC_BUILD}/lumisto.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES data/copyright "${LUMISTO_DOC_BUILD}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/lumisto")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumisto)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Lumisto developers <dev@lumisto.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player with time-synchronised lyrics")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://lumisto.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Loaded by name at run time, so dpkg-shlibdeps cannot see them: GStreamer's
# parsers, demuxers and sound output, FFmpeg's libraries (opened when the
# first APE or TTA file plays), and the fonts the texts are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-pulseaudio, libavcodec59, libavformat59, libavutil57, fonts-dejavu-core, fonts-wqy-microhei | fonts-noto-cjk")
# Qt's own texts (the file dialogs) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-alsa, qt6-translations-l10n")
# The extended description; CPack indents it under the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumisto plays audio and video files from playlists kept in categories, with
fades between tracks, random and repeat orders, a ten-band equaliser and a
spectrum display.

Time-synchronised lyrics scroll with the music: they come from LRC files
beside the songs, from the songs' own tags or from an online lyrics service,
and are kept in a local database. Every window is skinned and drawn by
Lumisto itself. MP3, FLAC, Ogg Vorbis, Monkey's Audio and True Audio are
decoded by Lumisto; other formats play through GStreamer.")
include(CPack)
