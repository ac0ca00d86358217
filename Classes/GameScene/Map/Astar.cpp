#include "GameScene/Map/Astar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "GameScene/Map/AstarArr.h"

namespace {

// Estimates stop at this bound so that g + h stays an int however far off the grid an end point lies;
// only points that no path reaches are that far.
constexpr int64_t kFarthest = INT32_MAX / 2;

struct Step {
    int32_t dr, dc, cost;
};

// The order in which the neighbours are tried decides between paths of equal cost.
constexpr Step kNeighbours[] = {{0, -1, 10}, {-1, 0, 10}, {0, 1, 10},  {1, 0, 10},
                                {1, 1, 14},  {-1, -1, 14}, {1, -1, 14}, {-1, 1, 14}};

bool on_grid(int64_t row, int64_t column, int64_t side) {
    return row >= 0 && column >= 0 && row < side && column < side;
}

}  // namespace

void Astar::reset() {
    // Only the cells on the two lists have a state: clearing theirs clears them all.
    for (size_t i = 1; i < m_open.size(); ++i) m_state[static_cast<size_t>(m_open[i].cell)] = kUnseen;
    for (const AstarItem& item : m_close)
        if (on_grid(item.row, item.column, m_side))
            m_state[static_cast<size_t>(item.row) * static_cast<size_t>(m_side) + static_cast<size_t>(item.column)] =
                kUnseen;
    m_open.clear();
    m_close.clear();
}

void Astar::fit(const AstarArr& grid) {
    const int32_t side = grid.rowCount();
    if (side != m_side) {
        m_side = side;
        const size_t cells = static_cast<size_t>(side) * static_cast<size_t>(side);
        m_state.assign(cells, kUnseen);
        m_at.assign(cells, 0);
        m_ways.assign(cells, 0);
        m_region.assign(cells, 0);
        m_revision = 0;
        for (size_t i = 0; i < 8; ++i) m_steps[i] = kNeighbours[i].dr * side + kNeighbours[i].dc;
    }
    if (grid.revision() == m_revision) return;
    m_revision = grid.revision();
    // Each cell is read from the grid once; until labelled, a region of -1 marks a walkable cell.
    for (int32_t r = 0; r < side; ++r)
        for (int32_t c = 0; c < side; ++c) m_region[cell_at(r, c)] = grid.getMapValue(r, c) == 1 ? 0 : -1;
    for (int32_t r = 0; r < side; ++r) {
        if (r == 0 || r == side - 1) {
            for (int32_t c = 0; c < side; ++c) m_ways[cell_at(r, c)] = ways_at_edge(r, c);
            continue;
        }
        // Inside the border every neighbour is on the grid: the three rows are read side by side.
        const int32_t* rows[3] = {&m_region[cell_at(r - 1, 0)], &m_region[cell_at(r, 0)], &m_region[cell_at(r + 1, 0)]};
        uint8_t* ways = &m_ways[cell_at(r, 0)];
        ways[0] = ways_at_edge(r, 0);
        for (int32_t c = 1; c < side - 1; ++c) {
            unsigned bits = 0;
            for (unsigned i = 0; i < 8; ++i)
                bits |= unsigned{rows[kNeighbours[i].dr + 1][c + kNeighbours[i].dc] != 0} << i;
            ways[c] = static_cast<uint8_t>(bits);
        }
        if (side > 1) ways[side - 1] = ways_at_edge(r, side - 1);
    }
    label();
}

uint8_t Astar::ways_at_edge(int32_t row, int32_t column) const {
    uint8_t ways = 0;
    for (unsigned i = 0; i < 8; ++i) {
        const int32_t r = row + kNeighbours[i].dr, c = column + kNeighbours[i].dc;
        if (on_grid(r, c, m_side) && m_region[cell_at(r, c)] != 0) ways |= uint8_t(1u << i);
    }
    return ways;
}

// A depth-first flood from each walkable cell not yet labelled. No cell is open while the grid is
// fitted, so the heap positions serve as the flood's stack.
void Astar::label() {
    int32_t* stack = m_at.data();
    int32_t regions = 0;
    for (size_t first = 0; first < m_region.size(); ++first) {
        if (m_region[first] != -1) continue;
        const int32_t region = ++regions;
        m_region[first] = region;
        size_t top = 0;
        stack[top++] = static_cast<int32_t>(first);
        while (top > 0) {
            const int32_t cell = stack[--top];
            for (unsigned ways = m_ways[static_cast<size_t>(cell)]; ways != 0; ways &= ways - 1) {
                const int32_t next = cell + m_steps[static_cast<size_t>(std::countr_zero(ways))];
                if (m_region[static_cast<size_t>(next)] != -1) continue;
                m_region[static_cast<size_t>(next)] = region;
                stack[top++] = next;
            }
        }
    }
}

// The search closes the start, then exactly the cells of the regions of the walkable neighbours it
// opens first; the start itself, when walkable, shares their region.
bool Astar::reachable(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn) const {
    if (!on_grid(targetRow, targetColumn, m_side)) return false;
    const int32_t region = m_region[cell_at(targetRow, targetColumn)];
    if (region == 0) return false;
    for (int64_t dr = -1; dr <= 1; ++dr) {
        for (int64_t dc = -1; dc <= 1; ++dc) {
            const int64_t r = startRow + dr, c = startColumn + dc;
            if (on_grid(r, c, m_side) && m_region[static_cast<size_t>(r * m_side + c)] == region) return true;
        }
    }
    return false;
}

void Astar::findpath(int32_t startRow, int32_t startColumn, int32_t targetRow, int32_t targetColumn,
                     const AstarArr& grid) {
    reset();  // a search always starts alone on the lists, whatever the caller did before
    fit(grid);
    m_startRow = startRow;
    m_startColumn = startColumn;
    m_targetRow = targetRow;
    m_targetColumn = targetColumn;
    if ((startRow != targetRow || startColumn != targetColumn) &&
        !reachable(startRow, startColumn, targetRow, targetColumn))
        return;
    m_open.push_back({});
    // The start is the open list's only item, so it is the first closed.
    AstarItem start;
    start.setpos(startRow, startColumn);
    start.seth(getH(startRow, startColumn));
    start.setf(start.h);
    m_close.push_back(start);
    if (on_grid(startRow, startColumn, m_side))
        m_state[static_cast<size_t>(startRow) * static_cast<size_t>(m_side) + static_cast<size_t>(startColumn)] = kClosed;
    for (;;) {
        const AstarItem& closed = m_close.back();
        if (closed.row == targetRow && closed.column == targetColumn) {
            getpath();
            return;
        }
        starsearch(static_cast<int32_t>(m_close.size()) - 1, grid);
        if (m_open.size() <= 1) return;
        fromopentoclose();
    }
}

int32_t Astar::getH(int32_t row, int32_t column) const {
    const int64_t rows = std::llabs(static_cast<int64_t>(m_targetRow) - row);
    const int64_t columns = std::llabs(static_cast<int64_t>(m_targetColumn) - column);
    return static_cast<int32_t>(std::min(10 * (rows + columns), kFarthest));
}

void Astar::checkopen(size_t position, int32_t g, int32_t parent) {
    Open& entry = m_open[position];
    if (!(g < entry.g)) return;
    entry.f += g - entry.g;  // the estimate stays
    entry.g = g;
    entry.fid = parent;
    resetsort(position);
}

void Astar::addtoopen(int32_t cell, int32_t row, int32_t column, int32_t g, int32_t parent) {
    m_state[static_cast<size_t>(cell)] = kOpen;
    m_open.push_back({g + getH(row, column), cell, g, parent});
    resetsort(m_open.size() - 1);
}

void Astar::fromopentoclose() {
    const Open best = m_open[1];
    AstarItem item;
    item.setpos(best.cell / m_side, best.cell % m_side);
    item.setg(best.g);
    item.setf(best.f);
    item.seth(best.f - best.g);
    item.setfid(best.fid);
    m_close.push_back(item);
    m_state[static_cast<size_t>(best.cell)] = kClosed;
    removefromopen();
}

// The hole runs down the smaller children to a leaf and the last item climbs back past those not
// smaller than itself: every item ends where swapping from the top, stopping at the first child not
// smaller, would leave it.
void Astar::removefromopen() {
    if (m_open.size() <= 1) return;
    // The last item stays where it is until the end, so that the right child of the last position
    // below it can be read without a test.
    const size_t n = m_open.size() - 2;
    const Open last = m_open.back();
    const Open* heap = m_open.data();
    size_t hole = 1;
    for (size_t c = 2; c <= n; c = 2 * hole) {
        c += static_cast<size_t>((c < n) & (heap[c + 1].f < heap[c].f));  // the left child on a tie
        place(hole, heap[c]);
        hole = c;
    }
    while (hole > 1 && heap[hole / 2].f >= last.f) {
        place(hole, heap[hole / 2]);
        hole /= 2;
    }
    if (n > 0) place(hole, last);
    m_open.pop_back();
}

void Astar::resetsort(size_t position) {
    const Open* heap = m_open.data();
    const Open entry = heap[position];
    while (position > 1 && heap[position / 2].f > entry.f) {
        place(position, heap[position / 2]);
        position /= 2;
    }
    place(position, entry);
}

void Astar::starsearch(int32_t position, const AstarArr& grid) {
    const AstarItem from = m_close[static_cast<size_t>(position)];
    if (!on_grid(from.row, from.column, m_side)) {
        // A start off the grid: its neighbours are read from the grid one by one.
        for (const Step& step : kNeighbours) {
            const int64_t r = static_cast<int64_t>(from.row) + step.dr;
            const int64_t c = static_cast<int64_t>(from.column) + step.dc;
            if (!on_grid(r, c, m_side) || grid.getMapValue(static_cast<int32_t>(r), static_cast<int32_t>(c)) == 1)
                continue;
            const int32_t cell = static_cast<int32_t>(r * m_side + c);
            if (m_state[static_cast<size_t>(cell)] == kUnseen)
                addtoopen(cell, static_cast<int32_t>(r), static_cast<int32_t>(c), from.g + step.cost, position);
        }
        return;
    }
    const int32_t cell = from.row * m_side + from.column;
    for (unsigned ways = m_ways[static_cast<size_t>(cell)]; ways != 0; ways &= ways - 1) {
        const int i = std::countr_zero(ways);
        const int32_t next = cell + m_steps[static_cast<size_t>(i)];
        const uint8_t state = m_state[static_cast<size_t>(next)];
        if (state == kClosed) continue;
        const Step& step = kNeighbours[i];
        const int32_t g = from.g + step.cost;
        if (state == kOpen)
            checkopen(static_cast<size_t>(m_at[static_cast<size_t>(next)]), g, position);
        else
            addtoopen(next, from.row + step.dr, from.column + step.dc, g, position);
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
