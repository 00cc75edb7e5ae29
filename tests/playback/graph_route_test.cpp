/*
 * Checks that routeForPath chooses by the last extension of the file name alone and ignores its
 * case, with Generic for whatever no other route claims. The lookup is a pure table test: no file
 * is opened.
 */
#include "playback/graph_route.h"

#include <gtest/gtest.h>

// The odd rows fix the edges: ".mp3" counts as an extension though nothing precedes the dot, "mp3"
// and "songmp3" have no dot, and the dot in "/dir.mp3/file" belongs to a folder.
TEST(GraphRoute, ExtensionTable) {
    const struct {
        const char* path;
        GraphRoute route;
    } cases[] = {
        {"/music/song.MP3", GraphRoute::Mp3},
        {"/music/song.mp3", GraphRoute::Mp3},
        {".mp3", GraphRoute::Mp3},
        {"mp3", GraphRoute::Generic},
        {"songmp3", GraphRoute::Generic},
        {"/a/b.wav", GraphRoute::Generic},
        {"/v/clip.MPEG", GraphRoute::Mpeg},
        {"x.m1v", GraphRoute::Mpeg},
        {"x.mpg", GraphRoute::Mpeg},
        {"x.Avi", GraphRoute::Avi},
        {"x.wma", GraphRoute::Asf},
        {"x.WMV", GraphRoute::Asf},
        {"x.asf", GraphRoute::Asf},
        {"x.ape", GraphRoute::Ape},
        {"x.fla", GraphRoute::Flac},
        {"x.FLAC", GraphRoute::Flac},
        {"x.ogg", GraphRoute::Vorbis},
        {"x.tta", GraphRoute::Tta},
        {"x.opus", GraphRoute::Generic},
        {"x.M4A", GraphRoute::Generic},
        {"x.webm", GraphRoute::Generic},
        {"x.flac.mp3", GraphRoute::Mp3},
        {"x.mp3.flac", GraphRoute::Flac},
        {"/dir.mp3/file", GraphRoute::Generic},
        {"", GraphRoute::Generic},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(routeForPath(c.path), c.route) << c.path;
    }
    EXPECT_TRUE(isOwnDecoderRoute(GraphRoute::Tta));
    EXPECT_FALSE(isOwnDecoderRoute(GraphRoute::Asf));
}
