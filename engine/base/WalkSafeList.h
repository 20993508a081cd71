// engine::WalkSafeList<T>: a list of heap cells that its owner walks by index while the callbacks
// it calls add and remove entries: the scheduler's entries, the action manager's targets, the
// notification observers, the touch handlers. While a walk runs nothing moves: removed cells are
// only marked dead (walks skip them), sorted insertions are held back and references to let go of
// wait. When the outermost walk ends, held cells are placed, dead cells erased and then the
// references released, in that order, so code that runs from a release finds the list whole.
// T provides `bool isRemoved() const` and `void markRemoved()`. Main thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <typename T>
class WalkSafeList {
public:
    using Cell = std::unique_ptr<T>;
    // True when `a` goes before `b`; the order sorted insertions keep.
    using Order = bool (*)(const T& a, const T& b);

    // Outside a walk dead cells are erased once there are more than `compactAbove` of them and
    // they outnumber the live ones (0: at once), so tearing down many entries stays linear.
    explicit WalkSafeList(Order order = nullptr, size_t compactAbove = 0)
        : m_order(order), m_compactAbove(compactAbove) {}
    WalkSafeList(const WalkSafeList&) = delete;
    WalkSafeList& operator=(const WalkSafeList&) = delete;

    // One walk over the list; walks nest.
    class Walk {
    public:
        explicit Walk(WalkSafeList& list) : m_list(list) { ++m_list.m_depth; }
        ~Walk() {
            if (--m_list.m_depth == 0) m_list.settle();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        WalkSafeList& m_list;
    };
    bool walking() const { return m_depth > 0; }

    // The placed cells (dead ones included until erased); held insertions are not among them.
    size_t size() const { return m_cells.size(); }
    T* operator[](size_t i) const { return m_cells[i].get(); }
    typename std::vector<Cell>::const_iterator begin() const { return m_cells.begin(); }
    typename std::vector<Cell>::const_iterator end() const { return m_cells.end(); }
    size_t liveCount() const { return m_cells.size() + m_held.size() - m_dead; }

    // Appends at once: an index walk that reads size() at every step reaches it.
    T* append(Cell cell) {
        T* raw = cell.get();
        m_cells.push_back(std::move(cell));
        return raw;
    }
    // Places the cell by the order (after the cells it does not go before); during a walk it is
    // held back and placed when the outermost walk ends.
    T* insert(Cell cell) {
        T* raw = cell.get();
        if (walking())
            m_held.push_back(std::move(cell));
        else
            place(std::move(cell));
        return raw;
    }
    // Marks a live cell dead (placed or held); a dead cell is left alone.
    void kill(T* cell) {
        if (!cell || cell->isRemoved()) return;
        cell->markRemoved();
        ++m_dead;
        compactIfWorthIt();
    }
    void killAll() {
        Walk walk(*this);
        for (const Cell& c : m_cells) kill(c.get());
        for (const Cell& c : m_held) kill(c.get());
    }
    // Releases `ref` at once outside a walk; when the outermost walk has ended otherwise.
    void release(Ref* ref) {
        if (walking())
            m_releases.push_back(ref);
        else
            ref->release();
    }
    // Sorts the placed cells again after an entry changed its place in the order (when the
    // outermost walk ends, during one).
    void reorder() {
        if (walking()) {
            m_reorder = true;
            return;
        }
        std::stable_sort(m_cells.begin(), m_cells.end(),
                         [this](const Cell& a, const Cell& b) { return m_order(*a, *b); });
    }
    // Every live cell, held ones included, until `fn` returns true; the cell it stopped at.
    template <typename Fn>
    T* findLive(Fn fn) const {
        for (const auto* list : {&m_cells, &m_held}) {
            for (const Cell& c : *list) {
                if (!c->isRemoved() && fn(*c)) return c.get();
            }
        }
        return nullptr;
    }

private:
    void place(Cell cell) {
        if (!m_order) {
            m_cells.push_back(std::move(cell));
            return;
        }
        auto at = std::upper_bound(m_cells.begin(), m_cells.end(), cell,
                                   [this](const Cell& a, const Cell& b) { return m_order(*a, *b); });
        m_cells.insert(at, std::move(cell));
    }
    void compactIfWorthIt() {
        if (walking()) return;
        size_t live = liveCount();
        if (m_compactAbove == 0 || (m_dead > m_compactAbove && m_dead > live)) settle();
    }
    // Runs when no walk is left: places the held cells, sorts when asked, erases the dead cells
    // and releases what waits, until nothing is left to do. Cells and references are let go of
    // only once the list is consistent (their destructors may come back to it); what they do
    // meanwhile is taken up by the next round.
    void settle() {
        while (!m_held.empty() || m_dead > 0 || m_reorder || !m_releases.empty()) {
            std::vector<Cell> gone;
            ++m_depth;
            std::vector<Cell> held;
            held.swap(m_held);
            for (Cell& c : held) {
                if (c->isRemoved())
                    gone.push_back(std::move(c));
                else
                    place(std::move(c));
            }
            if (m_reorder) {
                m_reorder = false;
                std::stable_sort(m_cells.begin(), m_cells.end(),
                                 [this](const Cell& a, const Cell& b) { return m_order(*a, *b); });
            }
            if (m_dead > gone.size()) {
                size_t kept = 0;
                for (size_t i = 0; i < m_cells.size(); ++i) {
                    if (m_cells[i]->isRemoved())
                        gone.push_back(std::move(m_cells[i]));
                    else if (kept++ != i)
                        m_cells[kept - 1] = std::move(m_cells[i]);
                }
                m_cells.resize(kept);
            }
            m_dead -= gone.size();
            gone.clear();
            --m_depth;
            std::vector<Ref*> releases;
            releases.swap(m_releases);
            for (Ref* ref : releases) ref->release();
            // Dead cells left by the destructors wait for the threshold, where there is one.
            if (m_dead > 0 && m_compactAbove > 0 && m_held.empty() && !m_reorder && m_releases.empty())
                return;
        }
    }

    std::vector<Cell> m_cells;
    std::vector<Cell> m_held;
    std::vector<Ref*> m_releases;
    Order m_order;
    size_t m_compactAbove;
    size_t m_dead = 0;
    int m_depth = 0;
    bool m_reorder = false;
};

}  // namespace engine
