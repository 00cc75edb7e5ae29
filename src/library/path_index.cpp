#include "library/path_index.h"

#include <functional>

std::uint64_t PathIndex::hashOf(std::string_view path) {
    return std::hash<std::string_view>()(path);
}

void PathIndex::clear() {
    m_slotHashes.clear();
    m_cells.clear();
}

void PathIndex::reserve(std::size_t items) {
    m_slotHashes.reserve(items);
    if (2 * items > m_cells.size()) {
        std::size_t cells = 64;
        while (cells < 2 * items) {
            cells *= 2;
        }
        rebuild(cells);
    }
}

void PathIndex::append(std::uint64_t hash) {
    if (2 * (m_slotHashes.size() + 1) > m_cells.size()) {
        reserve(2 * (m_slotHashes.size() + 1));
    }
    m_slotHashes.push_back(hash);
    place(m_slotHashes.size() - 1);
}

void PathIndex::remove(std::size_t slot) {
    unplace(slot);
    const std::size_t last = m_slotHashes.size() - 1;
    if (slot != last) {
        m_cells[cellOf(last)].slot = static_cast<std::int32_t>(slot);
        m_slotHashes[slot] = m_slotHashes[last];
    }
    m_slotHashes.pop_back();
}

void PathIndex::rehash(std::size_t slot, std::uint64_t hash) {
    unplace(slot);
    m_slotHashes[slot] = hash;
    place(slot);
}

// Backward-shift deletion: the cells after the freed one that would no longer
// be reached from their home cell move up into the gap, so no tombstones
// accumulate however many items come and go.
void PathIndex::unplace(std::size_t slot) {
    const std::size_t mask = m_cells.size() - 1;
    std::size_t gap = cellOf(slot);
    for (std::size_t at = (gap + 1) & mask; m_cells[at].slot != kEmpty; at = (at + 1) & mask) {
        const std::size_t home = m_slotHashes[static_cast<std::size_t>(m_cells[at].slot)] & mask;
        // Distances along the probe sequence, which wraps around the table.
        if (((at - home) & mask) >= ((at - gap) & mask)) {
            m_cells[gap] = m_cells[at];
            gap = at;
        }
    }
    m_cells[gap] = Cell{};
}

void PathIndex::place(std::size_t slot) {
    const std::size_t mask = m_cells.size() - 1;
    const std::uint64_t hash = m_slotHashes[slot];
    std::size_t at = hash & mask;
    while (m_cells[at].slot != kEmpty) {
        at = (at + 1) & mask;
    }
    m_cells[at] = Cell{tagOf(hash), static_cast<std::int32_t>(slot)};
}

// The cell that holds `slot`, which must be in the index.
std::size_t PathIndex::cellOf(std::size_t slot) const {
    const std::size_t mask = m_cells.size() - 1;
    std::size_t at = m_slotHashes[slot] & mask;
    while (m_cells[at].slot != static_cast<std::int32_t>(slot)) {
        at = (at + 1) & mask;
    }
    return at;
}

void PathIndex::rebuild(std::size_t cells) {
    m_cells.assign(cells, Cell{});
    for (std::size_t slot = 0; slot < m_slotHashes.size(); ++slot) {
        place(slot);
    }
}
