#pragma once

#include "toolkit/image.h"

// The list manager's own 15 x 15 icons, drawn at eight times their size and
// halved three times (antialiased, with alpha): the tree's category,
// playlist and playing-list icons in colour, and the white glyphs of the
// create, delete and rename buttons, which are drawn in the three looks of
// every piece (drawPiece).
enum class ListIcon { Category, Playlist, PlayingList, Playing, Create, Delete, Rename };

inline constexpr int kListIconSize = 15;

CImage32 makeListIcon(ListIcon icon);
