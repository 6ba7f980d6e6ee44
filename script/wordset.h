// WordSet: a small hashed set of words, each with its index in order of
// adding. Looked up with a word read from the text, in place: either as it
// stands or with ASCII letters lowered (the words added must then be lower
// case already).
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace bralvo::script {

class WordSet {
public:
    // The index of word, added first when it is not in the set yet.
    int add(const QString &word)
    {
        const int found = find(word, false);
        if (found >= 0)
            return found;
        m_words.push_back(word);
        noteShape(word);
        const int index = int(m_words.size()) - 1;
        if (m_words.size() * 2 > m_slots.size())
            rehash();
        else
            m_slots[freeSlot(hashOf(word, false))] = index;
        return index;
    }

    // The index of word, or -1. lowerAscii lowers A-Z in word first.
    int find(QStringView word, bool lowerAscii) const
    {
        if (!mayHold(word, lowerAscii))
            return -1;
        return probe(word, hashOf(word, lowerAscii), lowerAscii);
    }

    static constexpr int kNotAscii = -2;
    // find(word, true) for a word of ASCII characters, or kNotAscii: one
    // pass over the word for both.
    int findAsciiLowered(QStringView word) const
    {
        if (!mayHold(word, true)) {
            char16_t all = 0;
            for (const QChar c : word)
                all |= c.unicode();
            return all >= 128 ? kNotAscii : -1;
        }
        size_t h = kHashStart;
        char16_t all = 0;
        for (const QChar c : word) {
            all |= c.unicode();
            h = hashStep(h, lowered(c.unicode(), true));
        }
        if (all >= 128)
            return kNotAscii;
        return probe(word, hashEnd(h), true);
    }

    int size() const { return int(m_words.size()); }
    void clear()
    {
        m_words.clear();
        m_slots.clear();
        m_shapes.fill(0);
    }

private:
    // Which lengths and first characters the words have, as bits (lengths
    // and characters that share bits only make the test weaker): most words
    // looked up are names the set does not hold, and most of those are told
    // by this alone, before any hashing.
    std::array<quint32, 32> m_shapes{};
    static size_t shapeRow(QStringView word) { return size_t(word.size()) % 32; }
    static quint32 shapeBit(char16_t first) { return quint32(1) << (first % 32); }
    void noteShape(const QString &word)
    {
        if (!word.isEmpty())
            m_shapes[shapeRow(word)] |= shapeBit(word[0].unicode());
    }
    // False when no word of the set can equal word, as equal() compares
    // (an empty word is looked up as ever).
    bool mayHold(QStringView word, bool lowerAscii) const
    {
        return word.isEmpty() || (m_shapes[shapeRow(word)] & shapeBit(lowered(word[0].unicode(), lowerAscii))) != 0;
    }

    static char16_t lowered(char16_t u, bool lowerAscii)
    {
        return lowerAscii && u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
    }

    static constexpr size_t kHashStart = 2166136261u;
    static size_t hashStep(size_t h, char16_t u) { return (h ^ u) * 16777619u; }
    static size_t hashEnd(size_t h) { return h ^ (h >> 15); }

    static size_t hashOf(QStringView word, bool lowerAscii)
    {
        size_t h = kHashStart;
        for (const QChar c : word)
            h = hashStep(h, lowered(c.unicode(), lowerAscii));
        return hashEnd(h);
    }

    int probe(QStringView word, size_t hash, bool lowerAscii) const
    {
        if (m_slots.empty())
            return -1;
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int index = m_slots[slot];
            if (index < 0)
                return -1;
            if (equal(m_words[size_t(index)], word, lowerAscii))
                return index;
        }
    }

    static bool equal(const QString &stored, QStringView word, bool lowerAscii)
    {
        if (stored.size() != word.size())
            return false;
        for (qsizetype i = 0; i < word.size(); ++i)
            if (stored[i].unicode() != lowered(word[i].unicode(), lowerAscii))
                return false;
        return true;
    }

    void rehash()
    {
        // At most half full, so every probe ends at an empty slot: the
        // table doubles when an added word would fill it further.
        size_t slotCount = 16;
        while (slotCount < m_words.size() * 2)
            slotCount *= 2;
        m_slots.assign(slotCount, -1);
        for (size_t i = 0; i < m_words.size(); ++i)
            m_slots[freeSlot(hashOf(m_words[i], false))] = int(i);
    }

    // The first empty slot from the hash's own on.
    size_t freeSlot(size_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t slot = hash & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        return slot;
    }

    std::vector<QString> m_words;
    std::vector<int> m_slots;
};

} // namespace bralvo::script
