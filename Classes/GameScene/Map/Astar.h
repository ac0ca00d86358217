#pragma once
// A* search over the eight neighbours of a walk-grid cell: steps cost 10 straight and 14 diagonal,
// the estimate is 10 x the Manhattan distance, the open list is a binary heap on f. One searcher
// serves every search of a map layer: reset() before each findpath(), then take the path.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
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

    // Empties the lists and their keys; the path is the caller's to empty.
    void reset();
    // When the target is reached, appends its path at the back of path(): target first, start last.
    void findpath(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn,
                  const AstarArr& grid);
    std::deque<AstarItem>& path() { return m_path; }

    // 10 x the Manhattan distance to the target of the current search.
    int32_t getH(int32_t row, int32_t column) const;
    void stack_to_vector() {}

private:
    // The parent is a close-list position, which only the search itself knows to be valid.
    int32_t getG(int32_t row, int32_t column, int32_t parent) const;
    int checkmap(int32_t row, int32_t column, const AstarArr& grid) const;
    // 1 when the cell is not open; 0 when it is, after offering it the way through the parent.
    int checkopen(int32_t row, int32_t column, int32_t parent);
    // 1 when the cell has not been closed.
    int checkclose(int32_t row, int32_t column) const;
    void addtoopen(int32_t row, int32_t column, int32_t parent);
    void fromopentoclose();
    void removefromopen();
    void resetsort(size_t position);
    // Keeps the open key of the item at a heap position naming that position.
    void note_position(size_t position);
    void swap_items(size_t a, size_t b);
    void starsearch(int32_t position, const AstarArr& grid);
    void getpath();

    int32_t m_startRow = 0;
    int32_t m_startColumn = 0;
    int32_t m_targetRow = 0;
    int32_t m_targetColumn = 0;
    std::deque<AstarItem> m_path;
    std::vector<AstarItem> m_open;   // 1-based heap, position 0 a placeholder
    std::vector<AstarItem> m_close;  // in the order the cells were expanded
    std::unordered_map<int64_t, int32_t> m_openKeys;   // cell key -> heap position
    std::unordered_map<int64_t, int32_t> m_closeKeys;  // cell key -> row
};
