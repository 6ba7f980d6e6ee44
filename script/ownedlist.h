// A list of owned objects that takes one pointer in its holder: a program
// holds a list in every statement, and most of them stay empty. The count,
// the room and the pointers share one block from the block pool.
#pragma once

#include "script/blockpool.h"

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <utility>

namespace bralvo::script {

template <class T>
class TscOwnedList {
public:
    TscOwnedList() = default;
    ~TscOwnedList() { clear(); }
    TscOwnedList(const TscOwnedList &) = delete;
    TscOwnedList &operator=(const TscOwnedList &) = delete;
    TscOwnedList(TscOwnedList &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    // Frees this list's items, then takes other's.
    TscOwnedList &operator=(TscOwnedList &&other) noexcept
    {
        if (this != &other) {
            clear();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }

    int size() const { return m_block ? int(m_block->size) : 0; }
    bool empty() const { return size() == 0; }
    T *operator[](int index) const { return m_block->items()[index]; }
    T *front() const { return (*this)[0]; }
    T *back() const { return (*this)[size() - 1]; }
    T *const *begin() const { return m_block ? m_block->items() : nullptr; }
    T *const *end() const { return m_block ? m_block->items() + m_block->size : nullptr; }

    void push_back(std::unique_ptr<T> item)
    {
        if (!m_block || m_block->size == m_block->room)
            grow(m_block ? 2 * m_block->room : 1);
        m_block->items()[m_block->size++] = item.release();
    }
    // item before the one at index (at the end for index size()).
    void insert(int index, std::unique_ptr<T> item)
    {
        push_back(std::move(item));
        T **items = m_block->items();
        std::rotate(items + index, items + m_block->size - 1, items + m_block->size);
    }
    // The item at index, out of the list.
    std::unique_ptr<T> take(int index)
    {
        T **items = m_block->items();
        std::unique_ptr<T> item(items[index]);
        std::copy(items + index + 1, items + m_block->size, items + index);
        --m_block->size;
        return item;
    }
    void erase(int index) { take(index); }
    // Room for count items in all without growing.
    void reserve(int count)
    {
        if (count > (m_block ? int(m_block->room) : 0))
            grow(quint32(count));
    }
    // Frees every item, then the block.
    void clear()
    {
        if (!m_block)
            return;
        for (T *item : *this)
            delete item;
        blockpool::give(m_block, Block::bytesFor(m_block->room));
        m_block = nullptr;
    }

private:
    struct Block {
        quint32 size;
        quint32 room;
        T **items() { return reinterpret_cast<T **>(this + 1); }
        static std::size_t bytesFor(quint32 room) { return sizeof(Block) + room * sizeof(T *); }
    };

    void grow(quint32 atLeast)
    {
        // The pool hands out 16-byte steps: fill the step taken.
        const std::size_t bytes = (Block::bytesFor(atLeast) + 15) & ~std::size_t(15);
        const auto room = quint32((bytes - sizeof(Block)) / sizeof(T *));
        auto *block = static_cast<Block *>(blockpool::take(bytes));
        block->size = m_block ? m_block->size : 0;
        block->room = room;
        if (m_block) {
            std::copy(begin(), end(), block->items());
            blockpool::give(m_block, Block::bytesFor(m_block->room));
        }
        m_block = block;
    }

    Block *m_block = nullptr;
};

} // namespace bralvo::script
