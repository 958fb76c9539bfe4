#include "Document.h"

#include "Text.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

void CDocument::SetTitle(const std::string& title) {
    m_strTitle = title;
}

void CDocument::SetPathName(const std::string& pathName) {
    m_strPathName = pathName;
    std::string title = pathName.substr(pathName.find_last_of('/') + 1);
    AnsiUpper(title);
    SetTitle(title);
}

bool CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}
