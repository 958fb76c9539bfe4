/*
 * Walks the finished document and writes its duplicate files or folder pairs to a stream in the
 * format asked for. WriteList numbers the name groups as it goes and hands each record to the
 * formatters as a CListedFile, while WriteFolderPairs does the same with the pairs CFolderPairs
 * works out. Both structures hold views, so the texts behind them must live until the line is
 * made. Nothing here checks the stream: a caller that wants to hear of failed writes sets its
 * exceptions first.
 */
#include "app/list/ListWriter.h"

#include <string>

#include "catalogue/FileInfo.h"
#include "catalogue/Folder.h"
#include "catalogue/FolderPairs.h"
#include "catalogue/VeltraneDoc.h"
#include "platform/core/Text.h"

namespace {

// The record line with the name and directory as a terminal shows them: the
// same line, made by the record's own formatting from the escaped texts.
std::string TerminalRecordLine(const CFileInfo& record) {
    const CFolder shown{EscapeUnprintable(record.m_strPath), {}};
    const CFileInfo escaped(EscapeUnprintable(record.m_strName), record.m_wTime, record.m_wDate,
                            record.m_dwSize, shown, false);
    return escaped.RecordLine();
}

// The record's set within its name group, 0 for content unique in it,
// nothing when its content is not known.
std::optional<unsigned> CopyOf(const CFileInfo& record) {
    // These two values are markers and not set numbers, so they must not reach the output; 0 is a
    // real answer and passes through.
    if (record.m_nContentSet == CFileInfo::kContentUnknown ||
        record.m_nContentSet == CFileInfo::kContentNotCompared) {
        return std::nullopt;
    }
    return record.m_nContentSet;
}

// Writes by length, so the NUL that ends a paths0 entry goes out with the rest.
void Put(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

void WriteList(const CVeltraneDoc& doc, ListFormat format, CopyColumn copies, TextTarget target,
               unsigned nJobs, std::ostream& out) {
    // The plain record lines need no escaping or group numbers, so the document writes them
    // itself; this is the only path that uses nJobs.
    if (format == ListFormat::lines && target == TextTarget::exact) {
        doc.WriteRecordLines(out, nJobs);
        return;
    }
    if (format == ListFormat::tsv)
        Put(out, TsvHeader(copies));
    // 0 means that no record has been seen, so the first one opens group 1 even if its name equals
    // the still empty groupName. Records filed under a, a and b get 1, 1 and 2.
    unsigned group = 0;
    std::string groupName;
    std::string storage;
    for (POSITION pos = doc.m_listDuplicates.GetHeadPosition(); pos != nullptr;) {
        const auto* pRecord = static_cast<const CFileInfo*>(doc.m_listDuplicates.GetNext(pos));
        if (format == ListFormat::lines) {
            Put(out, target == TextTarget::terminal ? TerminalRecordLine(*pRecord)
                                                    : pRecord->RecordLine());
            continue;
        }
        // A name group's records follow each other in the list.
        const std::string_view filedUnder = doc.FilingNameOf(*pRecord, storage);
        if (group == 0 || groupName != filedUnder) {
            ++group;
            // Keeps a copy of the text, because filedUnder is only a view and storage is handed to
            // the next call again.
            groupName = filedUnder;
        }
        // Needs a variable of its own: CListedFile keeps only a view, which would dangle if it
        // were made from a temporary string.
        const std::string path = pRecord->NativePath();
        const CListedFile file{group,
                               pRecord->NativeName(),
                               pRecord->m_dwSize,
                               pRecord->Identity().mtimeNs,
                               path,
                               copies == CopyColumn::written ? CopyOf(*pRecord) : std::nullopt};
        if (format == ListFormat::tsv) {
            Put(out, TsvLine(file, copies, target));
        } else if (format == ListFormat::json) {
            Put(out, JsonLine(file, copies));
        } else {
            Put(out, Paths0Entry(path, target));
        }
    }
}

void WriteFolderPairs(const CVeltraneDoc& doc, ListFormat format, TextTarget target,
                      std::ostream& out) {
    const CFolderPairs pairs(doc);
    if (format == ListFormat::tsv)
        Put(out, TsvFolderHeader());
    for (const CFolderPair& pair : pairs.Pairs()) {
        // Both paths are held here for the same reason, as CListedFolderPair only views them.
        const std::string pathA = pairs.FolderPath(pair.nFirst);
        const std::string pathB = pairs.FolderPath(pair.nSecond);
        const CListedFolderPair listed{pair.nShared,
                                       pair.Likeness(),
                                       pair.nEntriesFirst,
                                       pair.nEntriesSecond,
                                       pair.nIdentical,
                                       pathA,
                                       pathB};
        // Any format but tsv comes out as JSON here; the usage text offers folder pairs with tsv
        // or json only.
        Put(out,
            format == ListFormat::tsv ? TsvFolderLine(listed, target) : JsonFolderLine(listed));
    }
}
