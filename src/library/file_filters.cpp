/*
 * Keeps the filter rows of the media and playlist dialogs as constant tables and hands out copies
 * with translated labels. The tables hold the source texts, marked with `trNoop`, and `tr` is
 * applied to them on every call. Patterns and row order pass through unchanged.
 */
#include "library/file_filters.h"

#include <array>
#include <span>

#include "core/i18n.h"

namespace {

// The three "all" rows end with the formats of today's libraries, and the
// fourth row offers the formats music is usually kept in.
constexpr std::array<FileDialogFilter, 23> kMediaFilters = {{
    {trNoop("All audio and video files"),
     "*.avi;*.vob;*.m1v; *.mpg; *.mpeg;*.mov; *.qt;*.rm; *.rmvb;*.dat;*.asf; *.wma; *.wmv;*.aif; *.aifc; "
     "*.aiff;*.snd; *.au;*.fla; *.flac;*.rmi; *.mid; *.midi;*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro;*.ape; "
     "*.mac;*.tta;*.ogg;*.wav;*.opus; *.oga; *.m4a; *.m4b; *.mp4; *.aac; *.mka; *.mkv; *.webm; *.wv; *.dsf;"},
    {trNoop("All audio files"),
     "*.aif; *.aifc; *.aiff;*.snd; *.au;*.fla; *.flac;*.rmi; *.mid; *.midi;*.mp1; *.mp2; *.mp3; *.mpa; "
     "*.mp3pro;*.ape; *.mac;*.rm;*.tta;*.ogg;*.wav;*.asf; *.wma;*.opus; *.oga; *.m4a; *.m4b; *.aac; *.mka; "
     "*.wv; *.dsf;"},
    {trNoop("All video files"),
     "*.avi;*.vob;*.m1v; *.mpg; *.mpeg;*.qt; *.mov;*.rm; *.rmvb;*.dat;*.asf; *.wmv;*.mp4; *.mkv; *.webm;"},
    {trNoop("Common music"),
     "*.mp3; *.flac; *.ogg; *.opus; *.oga; *.m4a; *.m4b; *.aac; *.wma; *.ape; *.wv; *.wav; *.aiff; *.aif; *.mka; "
     "*.dsf;"},
    {trNoop("AIFF audio files (*.aif; *.aifc; *.aiff)"), "*.aif; *.aifc; *.aiff;"},
    {trNoop("AU audio files (*.au; *.snd)"), "*.snd; *.au;"},
    {trNoop("CUE sheets (*.cue)"), "*.cue;"},
    {trNoop("FLAC audio files (*.fla; *.flac)"), "*.flac; *.fla;"},
    {trNoop("MIDI music files (*.rmi; *.mid; *.midi)"), "*.rmi; *.mid; *.midi;"},
    {trNoop("MP3 audio files (*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro)"), "*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro;"},
    {trNoop("Monkey's Audio files (*.ape; *.mac)"), "*.ape; *.mac;"},
    {trNoop("Real audio files (*.rm)"), "*.rm;"},
    {trNoop("TTA audio files (*.tta)"), "*.tta;"},
    {trNoop("Ogg Vorbis audio files (*.ogg)"), "*.ogg;"},
    {trNoop("WAV audio files (*.wav)"), "*.wav;"},
    {trNoop("Windows Media audio files (*.asf; *.wma)"), "*.asf; *.wma;"},
    {trNoop("AVI video files (*.avi)"), "*.avi;"},
    {trNoop("DVD video files (*.vob)"), "*.vob;"},
    {trNoop("MPEG-1 video files (*.m1v; *.mpg; *.mpeg)"), "*.m1v; *.mpg; *.mpeg;"},
    {trNoop("QuickTime video files (*.mov; *.qt)"), "*.mov; *.qt;"},
    {trNoop("Real video files (*.rm; *.rmvb)"), "*.rm; *.rmvb"},
    {trNoop("Video CD files (*.dat)"), "*.dat;"},
    {trNoop("Windows Media video files (*.asf; *.wmv)"), "*.asf; *.wmv;"},
}};

// The first row gathers the patterns of all the rows below it, so a format added to one of them
// belongs in the first as well, in both its label and its pattern. The extensions in parentheses
// are part of the text handed to `tr`, so changing them changes what has to be translated. The row
// count is part of the type: one row too many does not compile, and one too few leaves an empty
// filter at the end.
constexpr std::array<FileDialogFilter, 8> kPlaylistFilters = {{
    {trNoop("Playlist files (*.lpl; *.fpl; *.m3u; *.m3u8; *.pls; *.ttbl; *.ttpl; *.asx; *.wpl; *.xspf)"),
     "*.lpl; *.fpl; *.m3u; *.m3u8; *.pls; *.ttbl; *.ttpl; *.asx; *.wpl; *.xspf"},
    {trNoop("Lumisto playlists (*.lpl)"), "*.lpl"},
    {trNoop("Foobar playlists (*.fpl)"), "*.fpl"},
    {trNoop("M3U playlists (*.m3u; *.m3u8)"), "*.m3u; *.m3u8"},
    {trNoop("PLS playlists (*.pls)"), "*.pls"},
    {trNoop("TTPlayer playlists (*.ttbl; *.ttpl)"), "*.ttbl; *.ttpl"},
    {trNoop("Windows Media Player playlists (*.asx; *.wpl)"), "*.asx; *.wpl"},
    {trNoop("XSPF playlists (*.xspf)"), "*.xspf"},
}};

// The labels in the user's language (`tr` keeps its texts for the whole
// process, so the views stay valid).
std::vector<FileDialogFilter> translated(std::span<const FileDialogFilter> filters) {
    // The tables are constant, so the labels are replaced in a copy, and each call starts from the
    // source texts again.
    std::vector<FileDialogFilter> out(filters.begin(), filters.end());
    for (FileDialogFilter& filter : out) {
        // Only the pointer is passed, not the view's length. A label therefore has to be a whole
        // null-terminated literal; a view cut from a longer text would be read on to that text's
        // end.
        filter.label = tr(filter.label.data());
    }
    return out;
}

}  // namespace

// The vector is the caller's own, with the three "all" rows in front.
std::vector<FileDialogFilter> mediaFileFilters() {
    return translated(kMediaFilters);
}
// Works as above on the playlist table, whose combined row comes first.
std::vector<FileDialogFilter> playlistFileFilters() {
    return translated(kPlaylistFilters);
}
