#pragma once
// A* search over the eight neighbours of a walk-grid cell: steps cost 10 straight and 14 diagonal,
// the estimate is 10 x the Manhattan distance, the open list is a binary heap on f. One searcher
// serves every search of a map layer: reset() before each findpath(), then take the path.
//
// Each cell's state (unseen, open or closed) and heap position live in flat arrays of the grid's cell
// count, sized to the grid and kept across searches; so do the neighbours each cell can step to and
// the regions those steps join, derived again only when the grid's cells change. A target in no
// region the start steps into ends the search at once: searching would only close every cell the
// start reaches, to find nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

class AstarArr;

struct AstarItem {
    int32_t column = 0;
    int32_t row = 0;
    int32_t f = 0;
    int32_t g = 0;
    int32_t h = 0;
    int32_t fid = 0;  // close-list position of the cell this one was reached from

    void setpos(int32_t r, int32_t c) {
        row = r;
        column = c;
    }
    void setf(int32_t value) { f = value; }
    void setg(int32_t value) { g = value; }
    void seth(int32_t value) { h = value; }
    void setfid(int32_t value) { fid = value; }
};

class Astar {
public:
    Astar() = default;
    ~Astar() { reset(); }

    // Empties the lists and their marks; the path is the caller's to empty.
    void reset();
    // When the target is reached, appends its path at the back of path(): target first, start last.
    void findpath(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn,
                  const AstarArr& grid);
    std::deque<AstarItem>& path() { return m_path; }

    // 10 x the Manhattan distance to the target of the current search, at most 2^30 - 1.
    int32_t getH(int32_t row, int32_t column) const;
    void stack_to_vector() {}

private:
    // An open cell on the heap, with the close position of the cell it was reached from.
    struct Open {
        int32_t f;
        int32_t cell;
        int32_t g;
        int32_t fid;
    };
    enum State : uint8_t { kUnseen, kOpen, kClosed };

    // Sizes the arrays to the grid and derives where each cell can step to and its region.
    void fit(const AstarArr& grid);
    // The ways of a cell on the grid's border, once the walkable cells are marked.
    uint8_t ways_at_edge(int32_t row, int32_t column) const;
    void label();
    size_t cell_at(int32_t row, int32_t column) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_side) + static_cast<size_t>(column);
    }
    // Whether a search from the start would ever close the target, when the two differ.
    bool reachable(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn) const;
    void fromopentoclose();
    void removefromopen();
    void resetsort(size_t position);
    // Places an entry at a heap position and notes the position for its cell.
    void place(size_t position, const Open& entry) {
        m_open[position] = entry;
        m_at[static_cast<size_t>(entry.cell)] = static_cast<int32_t>(position);
    }
    // g is the cost through the parent, a close-list position.
    void addtoopen(int32_t cell, int32_t row, int32_t column, int32_t g, int32_t parent);
    // Offers the open cell at a heap position the way through the parent.
    void checkopen(size_t position, int32_t g, int32_t parent);
    // Expands the close-list item at a position; only the start may lie outside the grid.
    void starsearch(int32_t position, const AstarArr& grid);
    void getpath();

    int32_t m_startRow = 0;
    int32_t m_startColumn = 0;
    int32_t m_targetRow = 0;
    int32_t m_targetColumn = 0;
    std::deque<AstarItem> m_path;
    std::vector<Open> m_open;        // 1-based heap, position 0 a placeholder
    std::vector<AstarItem> m_close;  // in the order the cells were expanded
    // Per cell, row-major m_side x m_side.
    std::vector<uint8_t> m_state;
    std::vector<int32_t> m_at;       // heap position while open
    std::vector<uint8_t> m_ways;     // bit i: the i-th neighbour is on the grid and not blocked
    std::vector<int32_t> m_region;   // from 1, shared by walkable cells that steps join; 0 blocked
    std::array<int32_t, 8> m_steps{};  // cell offsets of the neighbours
    int32_t m_side = 0;
    uint64_t m_revision = 0;         // of the grid m_ways and m_region were derived from
};
