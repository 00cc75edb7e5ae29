#include "library/file_filters.h"

#include <array>

namespace {

// The three "all" rows end with the formats of today's libraries, and the
// fourth row offers the formats music is usually kept in.
constexpr std::array<FileDialogFilter, 24> kMediaFilters = {{
    {"所有音频视频文件",
     "*.avi;*.vob;*.m1v; *.mpg; *.mpeg;*.mov; *.qt;*.rm; *.rmvb;*.dat;*.asf; *.wma; *.wmv;*.aif; *.aifc; "
     "*.aiff;*.snd; *.au;*.fla; *.flac;*.rmi; *.mid; *.midi;*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro;*.ape; "
     "*.mac;*.tta;*.ogg;*.wav;*.opus; *.oga; *.m4a; *.m4b; *.mp4; *.aac; *.mka; *.mkv; *.webm; *.wv; *.dsf;"},
    {"所有音频文件",
     "*.aif; *.aifc; *.aiff;*.snd; *.au;*.fla; *.flac;*.rmi; *.mid; *.midi;*.mp1; *.mp2; *.mp3; *.mpa; "
     "*.mp3pro;*.ape; *.mac;*.rm;*.tta;*.ogg;*.wav;*.asf; *.wma;*.opus; *.oga; *.m4a; *.m4b; *.aac; *.mka; "
     "*.wv; *.dsf;"},
    {"所有视频文件",
     "*.avi;*.vob;*.m1v; *.mpg; *.mpeg;*.qt; *.mov;*.rm; *.rmvb;*.dat;*.asf; *.wmv;*.mp4; *.mkv; *.webm;"},
    {"常见音乐",
     "*.mp3; *.flac; *.ogg; *.opus; *.oga; *.m4a; *.m4b; *.aac; *.wma; *.ape; *.wv; *.wav; *.aiff; *.aif; *.mka; "
     "*.dsf;"},
    {"AIFF 音频文件 (*.aif; *.aifc; *.aiff)", "*.aif; *.aifc; *.aiff;"},
    {"AU 音频文件 (*.au; *.snd)", "*.snd; *.au;"},
    {"CUE 音频索引文件 (*.cue)", "*.cue;"},
    {"FLAC 音频文件 (*.fla; *.flac)", "*.flac; *.fla;"},
    {"MIDI 音乐文件 (*.rmi; *.mid; *.midi)", "*.rmi; *.mid; *.midi;"},
    {"MP3 音频文件 (*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro)", "*.mp1; *.mp2; *.mp3; *.mpa; *.mp3pro;"},
    {"Monkey's Audio 音频文件 (*.ape; *.mac)", "*.ape; *.mac;"},
    {"Real 音频文件 (*.rm)", "*.rm;"},
    {"TTA 音频文件 (*.tta)", "*.tta;"},
    {"Vorbis Ogg 音频文件 (*.ogg)", "*.ogg;"},
    {"WAV 音频文件 (*.wav)", "*.wav;"},
    {"Windows Media 音频文件 (*.asf; *.wma)", "*.asf; *.wma;"},
    {"AVI 视频文件 (*.avi)", "*.avi;"},
    {"DVD 视频文件 (*.vob)", "*.vob;"},
    {"MPEG-1 视频文件 (*.m1v; *.mpg; *.mpeg)", "*.m1v; *.mpg; *.mpeg;"},
    {"QuickTime 视频文件 (*.mov; *.qt)", "*.mov; *.qt;"},
    {"Real 视频文件 (*.rm; *.rmvb)", "*.rm; *.rmvb"},
    {"Video-CD 视频文件 (*.dat)", "*.dat;"},
    {"Windows Media 视频文件 (*.asf; *.wmv)", "*.asf; *.wmv;"},
}};

constexpr std::array<FileDialogFilter, 8> kPlaylistFilters = {{
    {"播放列表文件 (*.lpl; *.fpl; *.m3u; *.m3u8; *.pls; *.ttbl; *.ttpl; *.asx; *.wpl; *.xspf)",
     "*.lpl; *.fpl; *.m3u; *.m3u8; *.pls; *.ttbl; *.ttpl; *.asx; *.wpl; *.xspf"},
    {"Lumisto 播放列表 (*.lpl)", "*.lpl"},
    {"Foobar 播放列表 (*.fpl)", "*.fpl"},
    {"M3U 播放列表 (*.m3u; *.m3u8)", "*.m3u; *.m3u8"},
    {"PLS 播放列表 (*.pls)", "*.pls"},
    {"TTPlayer 播放列表 (*.ttbl; *.ttpl)", "*.ttbl; *.ttpl"},
    {"Windows Media Player 播放列表 (*.asx; *.wpl)", "*.asx; *.wpl"},
    {"XSPF 播放列表 (*.xspf)", "*.xspf"},
}};

}  // namespace

std::span<const FileDialogFilter> mediaFileFilters() {
    return kMediaFilters;
}
std::span<const FileDialogFilter> playlistFileFilters() {
    return kPlaylistFilters;
}
