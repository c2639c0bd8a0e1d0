#pragma once

// A set of field positions below N: which fields a row writes.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace importrows {

template <std::size_t N> class FieldMask {
public:
    static constexpr std::size_t size() { return N; }

    FieldMask &set(std::size_t field)
    {
        m_words[field / kBits] |= Word(1) << (field % kBits);
        return *this;
    }
    bool test(std::size_t field) const { return (m_words[field / kBits] >> (field % kBits)) & 1; }
    bool any() const
    {
        for (const Word w : m_words)
            if (w)
                return true;
        return false;
    }

    // f(field) for each field of the set, in ascending order.
    template <typename F> void forEach(F f) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
            for (Word bits = m_words[w]; bits; bits &= bits - 1)
                f(w * kBits + std::size_t(std::countr_zero(bits)));
    }

    // Whether pred(field) holds for every field of the set, asked in
    // ascending order until it does not.
    template <typename Pred> bool allOf(Pred pred) const
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
            for (Word bits = m_words[w]; bits; bits &= bits - 1)
                if (!pred(w * kBits + std::size_t(std::countr_zero(bits))))
                    return false;
        return true;
    }

    FieldMask &operator|=(const FieldMask &o)
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
            m_words[w] |= o.m_words[w];
        return *this;
    }
    FieldMask &operator&=(const FieldMask &o)
    {
        for (std::size_t w = 0; w < m_words.size(); ++w)
            m_words[w] &= o.m_words[w];
        return *this;
    }
    friend FieldMask operator|(FieldMask a, const FieldMask &b) { return a |= b; }
    friend FieldMask operator&(FieldMask a, const FieldMask &b) { return a &= b; }
    friend bool operator==(const FieldMask &, const FieldMask &) = default;

    struct Hash {
        std::size_t operator()(const FieldMask &m) const noexcept
        {
            std::uint64_t h = 14695981039346656037ull; // FNV-1a over the words
            for (const Word w : m.m_words)
                h = (h ^ w) * 1099511628211ull;
            return std::size_t(h);
        }
    };

private:
    using Word = std::uint64_t;
    static constexpr std::size_t kBits = 64;
    std::array<Word, (N + kBits - 1) / kBits> m_words{};
};

} // namespace importrows
