#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/properties/Finding.h"

// Checks for any reader whose writer is at hand: what is written and read
// back is what was written, and a canonical form stays as it is.

using BytesEncoder = std::function<std::string(std::string_view bytes)>;
// The bytes an encoding stands for; none when it is no encoding.
using BytesDecoder = std::function<std::optional<std::string>(std::string_view text)>;
using ItemsWriter = std::function<std::string(const std::vector<std::string>& items)>;
using ItemsReader = std::function<std::vector<std::string>(std::string_view text)>;
using TextMap = std::function<std::string(std::string_view text)>;

// The bytes encoded and decoded again are the exact bytes.
Finding CheckBytesRoundTrip(std::string_view bytes, const BytesEncoder& encode,
                            const BytesDecoder& decode);

// The items written as one text and read back are the same items, in order.
Finding CheckItemsRoundTrip(const std::vector<std::string>& items, const ItemsWriter& write,
                            const ItemsReader& read);

// Mapped twice, the text is what it is mapped once.
Finding CheckIdempotent(std::string_view text, const TextMap& map);

// The bytes a Path= value of a trash's restore record may hold.
inline constexpr std::string_view kTrashInfoValueBytes =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/-_.!~*'()%";

// An encoding holds no byte but those allowed, so that it cannot break the
// line or the record it stands in.
Finding CheckOnlyBytesOf(std::string_view encoded, std::string_view allowed);
