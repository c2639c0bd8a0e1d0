/*
 * Reads a score from a result column, parsing plain digits straight from the stored bytes and
 * leaving every other text to hasScore and scoreValue.
 */
#include "StoredScore.h"

#include "ScoreText.h"
#include "platform/db/Database.h"

#include <charconv>

std::optional<double> storedTextScore(const Statement &st, int column)
{
    // The same plain form scoreValue reads directly, byte for byte.
    const QByteArrayView bytes = st.utf8(column);
    if (!bytes.empty() && bytes.size() < 24) {
        int dots = 0;
        bool plain = true;
        for (const char c : bytes)
            if (!((c >= '0' && c <= '9') || (c == '.' && ++dots == 1))) {
                plain = false;
                break;
            }
        double v = 0;
        if (plain) {
            // The scan lets a lone "." through, but no number can be parsed from it, so it falls
            // to the text path; "85.5" is consumed to its end and returned.
            const auto r = std::from_chars(bytes.data(), bytes.data() + bytes.size(), v);
            if (r.ec == std::errc() && r.ptr == bytes.data() + bytes.size())
                return v;
        }
    }
    const QString text = st.text(column);
    return hasScore(text) ? std::optional<double>(scoreValue(text)) : std::nullopt;
}
