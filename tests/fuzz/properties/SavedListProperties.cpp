/*
 * Judges one Open of arbitrary bytes by the outcome it reports. The catalogue and the allocation
 * bound come first, since they bind every file; only then do empty lists and refusals part ways,
 * and the first broken rule is reported.
 */
#include "tests/fuzz/properties/SavedListProperties.h"

bool IsEmptySavedList(std::string_view bytes) {
    using namespace std::string_view_literals;
    // The sv suffix keeps each literal's full length; as plain C strings they would end at the
    // first NUL, leaving 0 and 2 bytes.
    return bytes == "\0\0"sv || bytes == "\xFF\xFF\0\0\0\0"sv;
}

Finding CheckSavedListOpen(std::string_view bytes, const SavedListOpen& open) {
    const OpenOutcome outcome = open(bytes);
    const std::string file = "the file " + Shown(bytes.substr(0, 64));
    if (!outcome.bCatalogueUnchanged)
        return file + " changed the catalogue";
    if (outcome.nLargestAllocation > 2 * bytes.size() + 64 * 1024) {
        return file + " of " + std::to_string(bytes.size()) + " bytes took an allocation of " +
               std::to_string(outcome.nLargestAllocation);
    }
    if (IsEmptySavedList(bytes)) {
        if (!outcome.bOpened || !outcome.messages.empty())
            return file + " is an empty list, which did not open silently";
        return std::nullopt;
    }
    if (outcome.bOpened)
        return file + " opened";
    // Exactly one message passes: the right text told twice fails too.
    if (outcome.messages != std::vector<std::string>{"Unexpected file format."}) {
        std::string told;
        for (const std::string& message : outcome.messages)
            told += " " + Shown(message);
        return file + " was refused with" + (told.empty() ? " no message" : told);
    }
    return std::nullopt;
}
