#include "view/ListColumns.h"

#include <algorithm>

namespace {

// In average character widths.
constexpr int kOldNameColumn = 20;
constexpr int kDateToSizeRight = 29;
constexpr int kLeastDirectory = 30;

int NameColumnWidth(const ListColumnInputs& inputs) {
    const int a = inputs.nAveCharWidth;
    if (inputs.cxWidestName == 0)
        return kOldNameColumn * a;
    return std::clamp(inputs.cxWidestName + a, kOldNameColumn * a, kNameColumnCap * a);
}

}  // namespace

ListColumns LayOutListColumns(const ListColumnInputs& inputs) {
    const int a = inputs.nAveCharWidth;
    ListColumns columns;
    const int cxNameColumn = NameColumnWidth(inputs);
    if (inputs.cxWidestName == 0) {
        // Names of the old form leave the room before the old date column free.
        columns.xDate = cxNameColumn;
        columns.xMarks = columns.xDate - inputs.cxMarks;
    } else {
        columns.xMarks = cxNameColumn;
        columns.xDate = columns.xMarks + inputs.cxMarks;
    }
    // A gap of one average width keeps each text off the next.
    columns.cxNameRoom = columns.xMarks - a;
    columns.xSizeRight =
        columns.xDate +
        std::max(kDateToSizeRight * a + std::max(0, inputs.cxWidestSize - inputs.cxSizeLimit),
                 inputs.cxDateTime + a + inputs.cxWidestSize);
    columns.xDirectory = columns.xSizeRight + a;
    columns.cxRow = columns.xDirectory + kLeastDirectory * a;
    const int cxWidth =
        inputs.bScrolls ? std::max(inputs.cxClient, columns.cxRow) : inputs.cxClient;
    columns.cxDirectoryRoom = std::max(0, cxWidth - columns.xDirectory);
    return columns;
}
