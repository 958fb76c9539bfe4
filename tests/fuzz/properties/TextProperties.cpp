/*
 * Tests case changes, name comparisons and sort keys through callables handed in, on inputs the
 * caller picks. The first broken rule comes back as text showing the names, and an empty finding
 * means that all held. The order check settles pairs before triples, because the triples look only
 * at strict "less than".
 */
#include "tests/fuzz/properties/TextProperties.h"

#include <array>

namespace {

int Sign(int value) {
    return (value > 0) - (value < 0);
}

std::string Pair(std::string_view a, std::string_view b) {
    return Shown(a) + " and " + Shown(b);
}

// Only signs are compared, so 5 one way and -3 the other agree. Once they do, the result for one
// direction also settles zero for both.
Finding CheckPair(std::string_view a, std::string_view b, const Collation& compare) {
    const int ab = Sign(compare(a, b));
    const int ba = Sign(compare(b, a));
    if (ab != -ba)
        return "the comparison of " + Pair(a, b) + " is not antisymmetric";
    if ((ab == 0) != (a == b))
        return "the comparison of " + Pair(a, b) + " is zero only for identical names, not here";
    return std::nullopt;
}

}  // namespace

Finding CheckCaseChangeKeepsLength(std::string_view text, const CaseChange& change) {
    std::string changed(text);
    change(changed);
    if (changed.size() != text.size())
        return "the case change of " + Shown(text) + " gives " + Shown(changed);
    return std::nullopt;
}

Finding CheckTotalOrder(std::string_view a, std::string_view b, std::string_view c,
                        const Collation& compare) {
    const std::array<std::string_view, 3> names = {a, b, c};
    // The wrap-around index gives the pairs (a, b), (b, c) and (c, a).
    for (std::size_t i = 0; i < 3; ++i) {
        if (Finding finding = CheckPair(names[i], names[(i + 1) % 3], compare))
            return finding;
    }
    // Every order of the three: x < y and y < z must give x < z.
    constexpr std::array<std::array<int, 3>, 6> kOrders = {
        {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};
    for (const auto& order : kOrders) {
        const std::string_view x = names[order[0]];
        const std::string_view y = names[order[1]];
        const std::string_view z = names[order[2]];
        if (compare(x, y) < 0 && compare(y, z) < 0 && compare(x, z) >= 0) {
            return "the comparison is not transitive: " + Shown(x) + " < " + Shown(y) + " < " +
                   Shown(z) + " but not " + Shown(x) + " < " + Shown(z);
        }
    }
    return std::nullopt;
}

Finding CheckKeyAgrees(std::string_view a, std::string_view b, const CollationKey& key,
                       const Collation& compare) {
    // Names with a NUL lie outside the promise of the key, so they pass unjudged.
    if (a.find('\0') != std::string_view::npos || b.find('\0') != std::string_view::npos)
        return std::nullopt;
    const std::uint64_t keyA = key(a);
    const std::uint64_t keyB = key(b);
    // Equal keys decide nothing, as different names may share one; only differing keys must match
    // the comparison.
    if (keyA == keyB)
        return std::nullopt;
    if ((keyA < keyB) != (compare(a, b) < 0))
        return "the keys of " + Pair(a, b) + " order them against the comparison";
    return std::nullopt;
}
