/*
 * Checks general laws of conversions handed in as functions: that decoding undoes encoding, that a
 * list survives being written and read, that mapping twice equals mapping once, and that output
 * keeps to an allowed set of bytes. Each check returns a message with the values involved, or
 * nothing when the law holds.
 */
#include "tests/fuzz/properties/RoundTripProperties.h"

namespace {

std::string ShownItems(const std::vector<std::string>& items) {
    std::string shown = "{";
    for (const std::string& item : items)
        shown += (shown.size() > 1 ? ", " : "") + Shown(item);
    return shown + "}";
}

}  // namespace

Finding CheckBytesRoundTrip(std::string_view bytes, const BytesEncoder& encode,
                            const BytesDecoder& decode) {
    const std::string encoded = encode(bytes);
    const std::optional<std::string> decoded = decode(encoded);
    // A decoder that gives nothing fails here as well, since an empty optional equals no string,
    // not even an empty one.
    if (decoded != bytes) {
        return Shown(bytes) + " encoded as " + Shown(encoded) + " decodes to " +
               (decoded ? Shown(*decoded) : "nothing");
    }
    return std::nullopt;
}

Finding CheckItemsRoundTrip(const std::vector<std::string>& items, const ItemsWriter& write,
                            const ItemsReader& read) {
    const std::string text = write(items);
    const std::vector<std::string> back = read(text);
    if (back != items) {
        return ShownItems(items) + " written as " + Shown(text) + " reads back as " +
               ShownItems(back);
    }
    return std::nullopt;
}

Finding CheckIdempotent(std::string_view text, const TextMap& map) {
    const std::string once = map(text);
    const std::string twice = map(once);
    // Compared with the first result, not with text, which the map is free to change.
    if (twice != once)
        return Shown(text) + " maps to " + Shown(once) + ", and that to " + Shown(twice);
    return std::nullopt;
}

Finding CheckOnlyBytesOf(std::string_view encoded, std::string_view allowed) {
    const std::size_t at = encoded.find_first_not_of(allowed);
    if (at != std::string_view::npos)
        return Shown(encoded) + " holds " + Shown(encoded.substr(at, 1));
    return std::nullopt;
}
