#pragma once

#include <string>

#include "library/tag_info.h"

// The current item's embedded cover as a file, for the desktop's players
// (MPRIS "mpris:artUrl"): written once per item into Lumisto's temporary
// folder under a name of its own (a client that caches pictures by address
// sees each new one), replaced atomically, and removed when the item changes
// and when the program ends. User-interface thread.
class CoverFile {
public:
    CoverFile() = default;
    ~CoverFile();
    CoverFile(const CoverFile&) = delete;
    CoverFile& operator=(const CoverFile&) = delete;

    // The cover of the item `key` names (its path and start); null when it
    // has none. The file of the previous item goes.
    void show(const std::string& key, const TagPicture* picture);
    // The file, or empty when the current item has no cover.
    const std::string& path() const { return m_path; }
    void remove();

private:
    std::string m_path;
};

// The picture a cover display takes from a tag's pictures: the front cover
// (type 3), else the first one; null when there are none.
const TagPicture* coverPicture(const std::vector<TagPicture>& pictures);
