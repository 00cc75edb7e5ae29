#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// An exact index from a path to the storage slots of a playlist's items with
// that path: open addressing with linear probing over slot numbers, each cell
// carrying 32 bits of the path's hash so that a probe rarely reads an item
// that cannot match. It only knows slots and hashes; the playlist compares
// the candidates' paths (and starts) itself. Adding n items costs O(n)
// expected, whatever order they come in.
//
// Slots mirror the playlist's storage: `append` adds the next slot, `remove`
// takes one out and, like the storage, moves the last slot into its place.
// Not thread-safe: the playlist calls it under its own rules.
class PathIndex {
public:
    static std::uint64_t hashOf(std::string_view path);

    std::size_t size() const { return m_slotHashes.size(); }
    std::uint64_t hashOfSlot(std::size_t slot) const { return m_slotHashes[slot]; }

    void clear();
    // Room for `items` slots without growing again.
    void reserve(std::size_t items);
    // Adds slot size() with the path hash `hash`.
    void append(std::uint64_t hash);
    // Removes `slot`; the last slot, when it is another, becomes `slot`.
    void remove(std::size_t slot);
    // The item in `slot` now has the path hash `hash`.
    void rehash(std::size_t slot, std::uint64_t hash);

    // Calls `visit(slot)` for every slot whose path hash is `hash` (in no
    // particular order); stops early when `visit` returns false.
    template <typename Visit>
    void forEachSlot(std::uint64_t hash, Visit&& visit) const {
        if (m_cells.empty()) {
            return;
        }
        const std::size_t mask = m_cells.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Cell& cell = m_cells[at];
            if (cell.slot == kEmpty) {
                return;
            }
            if (cell.tag == tag && m_slotHashes[cell.slot] == hash && !visit(static_cast<std::size_t>(cell.slot))) {
                return;
            }
        }
    }

private:
    struct Cell {
        std::uint32_t tag = 0;
        std::int32_t slot = -1;
    };
    static constexpr std::int32_t kEmpty = -1;

    // The cell's check bits come from the half of the hash that does not pick
    // the home cell.
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    void place(std::size_t slot);
    void unplace(std::size_t slot);
    std::size_t cellOf(std::size_t slot) const;
    void rebuild(std::size_t cells);

    std::vector<std::uint64_t> m_slotHashes;
    // A power of two in size, at most half full.
    std::vector<Cell> m_cells;
};
