# Every outside library the project links, found once here.
# The Debian packages that provide them are listed in scripts/debian-packages.txt.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(FLAC REQUIRED IMPORTED_TARGET flac)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
# The band-limited resampler of the setting resampler=high.
pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET soxr)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET
    gstreamer-1.0 gstreamer-base-1.0 gstreamer-audio-1.0 gstreamer-app-1.0 gstreamer-video-1.0)

find_package(Qt6 REQUIRED COMPONENTS Core Gui Network DBus)
if(LUMISTO_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    # The activation request to the window manager on X11 (see qt_native_window.cpp).
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
endif()

if(LUMISTO_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(LUMISTO_BENCH AND NOT LUMISTO_FUZZ)
    find_package(benchmark REQUIRED)
endif()
