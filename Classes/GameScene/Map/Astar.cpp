#include "GameScene/Map/Astar.h"

#include <cstdlib>
#include <utility>

#include "GameScene/Map/AstarArr.h"

namespace {

// One key per cell: keys built from the row and column digits run together would let two cells
// (row 1 column 27, row 12 column 7) share a key, reopen closed cells and mistake a row-0 target for
// closed.
int64_t cell_key(int32_t row, int32_t column) {
    return (static_cast<int64_t>(row) << 32) | static_cast<uint32_t>(column);
}

struct Step {
    int32_t dr, dc;
};

// The order in which the neighbours are tried decides between paths of equal cost.
constexpr Step kNeighbours[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

}  // namespace

void Astar::reset() {
    m_open.clear();
    m_close.clear();
    m_openKeys.clear();
    m_closeKeys.clear();
}

void Astar::findpath(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn,
                     const AstarArr& grid) {
    m_startRow = startRow;
    m_startColumn = startColumn;
    m_targetRow = targetRow;
    m_targetColumn = targetColumn;
    m_open.push_back(AstarItem{});
    AstarItem start;
    start.setpos(startRow, startColumn);
    start.seth(getH(startRow, startColumn));
    start.setf(start.h);
    m_open.push_back(start);
    const int64_t targetKey = cell_key(targetRow, targetColumn);
    while (m_open.size() > 1) {
        fromopentoclose();
        if (m_closeKeys.count(targetKey) != 0) {
            getpath();
            return;
        }
        starsearch(static_cast<int32_t>(m_close.size()) - 1, grid);
    }
}

int32_t Astar::getH(int32_t row, int32_t column) const {
    return 10 * (std::abs(m_targetRow - row) + std::abs(m_targetColumn - column));
}

int32_t Astar::getG(int32_t row, int32_t column, int32_t parent) const {
    const AstarItem& from = m_close[static_cast<size_t>(parent)];
    const bool straight = from.row == row || from.column == column;
    return from.g + (straight ? 10 : 14);
}

int Astar::checkmap(int32_t row, int32_t column, const AstarArr& grid) const {
    return grid.getMapValue(row, column);
}

int Astar::checkopen(int32_t row, int32_t column, int32_t parent) {
    const auto key = m_openKeys.find(cell_key(row, column));
    if (key == m_openKeys.end()) return 1;
    const size_t q = static_cast<size_t>(key->second);
    AstarItem& item = m_open[q];
    const int32_t g = getG(row, column, parent);
    if (g < item.g) {
        item.setg(g);
        item.setf(g + item.h);
        item.setfid(parent);
        resetsort(q);
    }
    return 0;
}

int Astar::checkclose(int32_t row, int32_t column) const {
    return m_closeKeys.count(cell_key(row, column)) == 0 ? 1 : 0;
}

void Astar::addtoopen(int32_t row, int32_t column, int32_t parent) {
    AstarItem item;
    item.setpos(row, column);
    item.setfid(parent);
    item.setg(getG(row, column, parent));
    item.seth(getH(row, column));
    item.setf(item.g + item.h);
    m_open.push_back(item);
    m_openKeys[cell_key(row, column)] = static_cast<int32_t>(m_open.size() - 1);
    resetsort(m_open.size() - 1);
}

void Astar::fromopentoclose() {
    const AstarItem best = m_open[1];
    m_close.push_back(best);
    const int64_t key = cell_key(best.row, best.column);
    m_closeKeys[key] = best.row;
    m_openKeys.erase(key);
    removefromopen();
}

void Astar::removefromopen() {
    if (m_open.size() <= 1) return;
    m_open[1] = m_open.back();
    m_open.pop_back();
    if (m_open.size() > 1) note_position(1);
    const size_t n = m_open.size() - 1;
    if (n <= 1) return;
    size_t p = 1;
    size_t c = 2;
    for (;;) {
        if (c < n && m_open[c + 1].f < m_open[c].f) ++c;
        if (!(m_open[c].f < m_open[p].f)) return;
        swap_items(c, p);
        if (2 * c > n) return;
        p = c;
        c = 2 * c;
    }
}

void Astar::note_position(size_t position) {
    const AstarItem& item = m_open[position];
    const auto key = m_openKeys.find(cell_key(item.row, item.column));
    if (key != m_openKeys.end()) key->second = static_cast<int32_t>(position);
}

void Astar::swap_items(size_t a, size_t b) {
    std::swap(m_open[a], m_open[b]);
    note_position(a);
    note_position(b);
}

void Astar::resetsort(size_t position) {
    while (position > 1 && m_open[position / 2].f > m_open[position].f) {
        swap_items(position / 2, position);
        position /= 2;
    }
}

void Astar::starsearch(int32_t position, const AstarArr& grid) {
    const AstarItem from = m_close[static_cast<size_t>(position)];
    const int64_t n = grid.rowCount();
    for (const Step& step : kNeighbours) {
        const int64_t r = static_cast<int64_t>(from.row) + step.dr;
        const int64_t c = static_cast<int64_t>(from.column) + step.dc;
        if (r < 0 || c < 0 || r >= n || c >= n) continue;
        const int32_t row = static_cast<int32_t>(r);
        const int32_t column = static_cast<int32_t>(c);
        if (checkmap(row, column, grid) == 1) continue;
        if (checkopen(row, column, position) == 1 && checkclose(row, column) == 1) addtoopen(row, column, position);
    }
}

void Astar::getpath() {
    m_path.push_back(m_close.back());
    // Only the start has g 0; fid always names an earlier close-list position.
    while (m_path.back().g != 0) {
        const size_t fid = static_cast<size_t>(m_path.back().fid);
        if (fid >= m_close.size()) return;
        m_path.push_back(m_close[fid]);
    }
}
