#pragma once

#include "platform/doc/DocumentSite.h"

// The document site of a program with windows: a document's title shows in
// its frames, its views follow it, and the Save As dialog, the question
// before closing and the failure messages are the framework's.
class CWindowDocumentSite : public CDocumentSite {
public:
    void TitleChanged(CDocument& doc) override;
    void AddToRecentFileList(const std::string& pathName) override;
    void UpdateViews(CDocument& doc, CView* pSender, LPARAM lHint, CObject* pHint) override;
    void CloseFrames(CDocument& doc) override;
    void DocumentDestroyed(CDocument& doc) override;
    bool PromptSaveName(std::string& name) override;
    int AskToSave(const std::string& name) override;
    void ReportSaveLoadException(const std::string& pathName, std::exception_ptr e, bool bSaving,
                                 UINT nIDPDefault) override;
};
