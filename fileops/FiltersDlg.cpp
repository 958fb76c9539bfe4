/*
 * Converts filter settings to the texts of the dialog's controls and back. On opening, the
 * settings become member texts that the data exchange writes to the controls; on OK the exchange
 * reads them back and SettingsShown checks the exclusions, then the only names, then the size. The
 * first bad value is shown and the dialog stays open, so m_settings changes only when all of them
 * pass.
 */
#include "fileops/FiltersDlg.h"

#include <optional>
#include <vector>

#include "catalogue/SearchPatterns.h"
#include "fileops/DialogIds.h"
#include "fileops/DialogTemplates.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr const char* kNotAnExclusion =
    "\nThis is not a pattern: a \"[\" must be closed, a \"\\\" must not end it, and a \"/\" "
    "may only begin a folder.";
constexpr const char* kNotAName =
    "\nThis is not a pattern of names: a \"[\" must be closed, a \"\\\" must not end it, and a "
    "name holds no \"/\".";
constexpr const char* kNotASize =
    "\nThis is not a size: write digits, then K, M, G or T if you like (500, 4K, 1m, 2G).";

// One pattern a line; blank lines hold none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // For "a\n\nb" at goes 0, 2, 3 and then 5, past the size of 4, which ends the loop with "a"
    // and "b". The empty line has end equal to at and is left out.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        if (end > at)
            lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Puts newlines between patterns and none at the end, so Lines gives the same list back as long as
// no pattern is empty or holds a newline.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

CFiltersDlg::CFiltersDlg(CWnd* pParent) : CDialog(IDD_FILTERS, pParent) {
    RegisterFileOperationDialogs();
}

void CFiltersDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILTER_EXCLUDE, m_strExclude);
    DDX_Text(pDX, IDC_FILTER_ONLY, m_strOnly);
    DDX_Text(pDX, IDC_FILTER_MIN_SIZE, m_strMinSize);
    DDX_Check(pDX, IDC_FILTER_COPY_NAMES, m_nCopyNames);
}

bool CFiltersDlg::OnInitDialog() {
    // The member texts are set before the base call, because its data exchange copies them to the
    // controls.
    m_strExclude = Joined(m_settings.exclude);
    m_strOnly = Joined(m_settings.only);
    m_strMinSize = m_settings.minSize.text;
    m_nCopyNames = m_settings.bCopyNames ? BST_CHECKED : BST_UNCHECKED;
    return CDialog::OnInitDialog();
}

// Reads the member texts, not the controls, so UpdateData(true) must have succeeded first.
std::optional<CFilterSettings> CFiltersDlg::SettingsShown() {
    CFilterSettings settings;
    settings.exclude = Lines(m_strExclude);
    settings.only = Lines(m_strOnly);
    for (const std::string& pattern : settings.exclude) {
        if (ExclusionKindOf(pattern) == ExclusionKind::none) {
            AfxMessageBox(pattern + kNotAnExclusion, MB_ICONEXCLAMATION);
            return std::nullopt;
        }
    }
    for (const std::string& pattern : settings.only) {
        if (!IsOnlyPattern(pattern)) {
            AfxMessageBox(pattern + kNotAName, MB_ICONEXCLAMATION);
            return std::nullopt;
        }
    }
    // An empty field is the default: no minimum.
    const std::optional<CTypedSize> minSize =
        m_strMinSize.empty() ? CTypedSize{} : ParseTypedSize(m_strMinSize);
    // An empty field never reaches the parser, so only a text that fails to parse ends here.
    if (!minSize) {
        AfxMessageBox(m_strMinSize + kNotASize, MB_ICONEXCLAMATION);
        return std::nullopt;
    }
    settings.minSize = *minSize;
    settings.bCopyNames = m_nCopyNames == BST_CHECKED;
    return settings;
}

void CFiltersDlg::OnOK() {
    if (!UpdateData(true))
        return;
    const std::optional<CFilterSettings> settings = SettingsShown();
    if (!settings)
        return;
    m_settings = *settings;
    EndDialog(IDOK);
}
