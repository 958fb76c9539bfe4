/*
 * Tells patterns apart by slash: a leading one marks a folder, unchecked further; otherwise any
 * slash rules the pattern out.
 */
#include "catalogue/SearchPatterns.h"

#include "platform/core/Wildcard.h"

ExclusionKind ExclusionKindOf(std::string_view pattern) {
    if (pattern.starts_with('/'))
        return ExclusionKind::folder;
    return IsOnlyPattern(pattern) ? ExclusionKind::name : ExclusionKind::none;
}

bool IsOnlyPattern(std::string_view pattern) {
    return pattern.find('/') == std::string_view::npos && IsWildcard(pattern);
}
