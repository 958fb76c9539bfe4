#pragma once

#include <string>

#include "CmdTarget.h"

class CArchive;

// The data of the program's one document: its file name, its title and
// whether it has changed since it was last saved.
class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument() = default;

    const std::string& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_strPathName; }
    // The file the document was saved to or opened from; the title becomes
    // the file's name without directory, in upper case.
    virtual void SetPathName(const std::string& pathName);
    // Forgets the file name; the title stays.
    void ClearPathName() { m_strPathName.clear(); }

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    // The new-document step: DeleteContents, the file name forgotten, the
    // modified flag cleared.
    virtual bool OnNewDocument();
    virtual void DeleteContents() {}

private:
    std::string m_strTitle;
    std::string m_strPathName;
    bool m_bModified = false;
};
