#pragma once

class CPrintInfo;
class CView;

// The framework's printing: the system's Print and Print Setup dialogs (or
// the scripted user's answers), the printer, the progress box with its
// Cancel button and the page loop. Printing to a PDF file needs no printer.
class CPrintJob {
public:
    // The Print dialog over the pages the job information gives; on OK the
    // chosen printer and page range go into it. False when cancelled.
    static bool ShowPrintDialog(CPrintInfo* pInfo);
    static void ShowPrintSetupDialog();
    // The whole job of a view's Print command.
    static void Run(CView* pView);
};
