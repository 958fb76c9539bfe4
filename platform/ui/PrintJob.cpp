/*
 * Runs a view's print job from the dialog to the last page, using Qt's printer, painter and print
 * dialogs. Run lets the view prepare, expects a printer in the job information, as ShowPrintDialog
 * leaves one, and then paints page by page through a device context over it. A process-wide choice
 * carries printer, PDF file and paper from one dialog to later ones. While a scripted user exists,
 * its answers replace the dialogs and the progress box, and its wish to cancel passes through a
 * second global that ShowPrintDialog sets before Run reads it.
 */
#include "platform/ui/PrintJob.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Text.h"
#include "platform/doc/Document.h"
#include "platform/ui/DC.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

// What Print Setup chose (or the Print dialog last), for the jobs that
// follow: a printer, or a PDF file, and the paper.
struct PrinterChoice {
    bool bChosen = false;
    QPrinter::OutputFormat outputFormat = QPrinter::NativeFormat;
    QString printerName;
    QString outputFileName;
    QPageLayout pageLayout;
};

PrinterChoice& Choice() {
    static PrinterChoice choice;
    return choice;
}

void ApplyChoice(QPrinter& printer) {
    if (!Choice().bChosen)
        return;
    if (Choice().outputFormat == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Choice().outputFileName);
    } else if (!Choice().printerName.isEmpty()) {
        printer.setPrinterName(Choice().printerName);
    }
    // Set after the format and the printer, so that the remembered layout has the last word over
    // one that comes with them.
    printer.setPageLayout(Choice().pageLayout);
}

void RememberChoice(const QPrinter& printer) {
    Choice().bChosen = true;
    Choice().outputFormat = printer.outputFormat();
    Choice().printerName =
        printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    Choice().outputFileName = printer.outputFileName();
    Choice().pageLayout = printer.pageLayout();
}

// The paper of a name as "A4" or "Letter"; A4 for a name no paper bears.
QPageSize PaperNamed(const std::string& name) {
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto pageSize = static_cast<QPageSize::PageSizeId>(id);
        // The match is exact: "Letter" gives Letter, while "letter" matches no key and ends as A4.
        if (QPageSize::key(pageSize).toStdString() == name)
            return QPageSize(pageSize);
    }
    return QPageSize(QPageSize::A4);
}

QWidget* MainWidget() {
    const CWnd* pMainWnd = AfxGetMainWnd();
    return pMainWnd == nullptr ? nullptr : FromHandle<QWidget>(pMainWnd->GetSafeHwnd());
}

// The printer's port as the progress box names it: the printer, or the file printed to.
QString PortOf(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName()
                                                         : printer.printerName();
}

std::string PageText(UINT nPage) {
    std::string text = AfxLoadString(AFX_IDS_PRINTPAGENUM);
    // Only the first "%u" is filled: "Page %u" becomes "Page 3" for page 3. A registered text
    // without it is used as it stands.
    if (const std::size_t at = text.find("%u"); at != std::string::npos) {
        text.replace(at, 2, std::to_string(nPage));
    }
    return text;
}

// The box that shows the page being printed, with Cancel; a scripted user
// reads the page texts and may cancel before a page.
class ProgressBox {
public:
    ProgressBox(const std::string& documentTitle, const QPrinter& printer, UINT nCancelBeforePage)
        : m_nCancelBeforePage(nCancelBeforePage) {
        // With a scripted user no widgets are made and both pointers stay null, which StartPage
        // and the destructor allow for. The same user, or none, must therefore stay current for as
        // long as the box lives.
        if (CScriptedUser::Current() != nullptr)
            return;
        m_pDialog = new QDialog(MainWidget());
        m_pDialog->setWindowTitle(QCoreApplication::applicationName());
        auto* pLayout = new QVBoxLayout(m_pDialog);
        pLayout->addWidget(new QLabel(QStringLiteral("Printing"), m_pDialog));
        auto* pTitle =
            new QLabel(QString::fromStdString(EscapeUnprintable(documentTitle)), m_pDialog);
        pTitle->setTextFormat(Qt::PlainText);
        pLayout->addWidget(pTitle);
        auto* pPort =
            new QLabel(QString::fromStdString(AfxFormatString1(
                           AFX_IDS_PRINTONPORT, EscapeUnprintable(PortOf(printer).toStdString()))),
                       m_pDialog);
        pPort->setTextFormat(Qt::PlainText);
        pLayout->addWidget(pPort);
        m_pPage = new QLabel(m_pDialog);
        pLayout->addWidget(m_pPage);
        auto* pCancel = new QPushButton(QStringLiteral("Cancel"), m_pDialog);
        pLayout->addWidget(pCancel);
        QObject::connect(pCancel, &QPushButton::clicked, m_pDialog,
                         [this] { m_bCancelled = true; });
        m_pDialog->setModal(false);
        m_pDialog->show();
    }
    ~ProgressBox() { delete m_pDialog; }
    ProgressBox(const ProgressBox&) = delete;
    ProgressBox& operator=(const ProgressBox&) = delete;

    // Shows the page and lets the user answer; false when the job is cancelled.
    bool StartPage(UINT nPage) {
        const std::string text = PageText(nPage);
        if (CScriptedUser* pUser = CScriptedUser::Current()) {
            pUser->RecordPrintProgress(text);
            return nPage != m_nCancelBeforePage;
        }
        m_pPage->setText(QString::fromStdString(text));
        // The page loop does not return to the event loop, so a click on Cancel and the repainting
        // of the label are handled here. A click during a page takes effect before the next one.
        QCoreApplication::processEvents();
        return !m_bCancelled;
    }

private:
    QDialog* m_pDialog = nullptr;
    QLabel* m_pPage = nullptr;
    bool m_bCancelled = false;
    UINT m_nCancelBeforePage;
};

// Keeps the main window disabled for the length of the job.
class MainWindowDisabled {
public:
    MainWindowDisabled() : m_pMainWnd(AfxGetMainWnd()) {
        if (m_pMainWnd != nullptr)
            m_pMainWnd->EnableWindow(false);
    }
    ~MainWindowDisabled() {
        // Compared again because the main window may have changed while the job handled events; a
        // pointer that is no longer the main window is not touched.
        if (m_pMainWnd != nullptr && AfxGetMainWnd() == m_pMainWnd)
            m_pMainWnd->EnableWindow(true);
    }
    MainWindowDisabled(const MainWindowDisabled&) = delete;
    MainWindowDisabled& operator=(const MainWindowDisabled&) = delete;

private:
    CWnd* m_pMainWnd;
};

// The scripted user's wish to cancel, carried from the dialog to the job.
UINT g_nCancelBeforePage = 0;

}  // namespace

// Changes the job information only once the dialog is accepted, so cancelling leaves it as it was.
// The printer is shared because the job uses it after this returns.
bool CPrintJob::ShowPrintDialog(CPrintInfo* pInfo) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    ApplyChoice(*printer);
    // Cleared first, so that a wish left from an earlier job cannot cancel this one.
    g_nCancelBeforePage = 0;
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        const std::optional<CScriptedUser::PrintAnswer> answer =
            pUser->AnswerPrintDialog({pInfo->GetMinPage(), pInfo->GetMaxPage()});
        if (!answer)
            return false;
        // A scripted PDF path holds for this job only, as this branch does not call
        // RememberChoice. Without a path the printer stays as ApplyChoice set it.
        if (!answer->pdfPath.empty()) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(QString::fromStdString(answer->pdfPath));
        }
        pInfo->SetChosenRange(answer->nFromPage, answer->nToPage);
        g_nCancelBeforePage = answer->nCancelBeforePage;
        pInfo->m_pPrinter = printer;
        return true;
    }
    QPrintDialog dialog(printer.get(), MainWidget());
    dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // With any other setting, such as all pages, the range in the job information stays untouched.
    if (printer->printRange() == QPrinter::PageRange) {
        pInfo->SetChosenRange(static_cast<UINT>(printer->fromPage()),
                              static_cast<UINT>(printer->toPage()));
    }
    RememberChoice(*printer);
    pInfo->m_pPrinter = printer;
    return true;
}

void CPrintJob::ShowPrintSetupDialog() {
    QPrinter printer(QPrinter::HighResolution);
    ApplyChoice(printer);
    if (CScriptedUser* pUser = CScriptedUser::Current()) {
        if (const std::optional<CScriptedUser::PrintSetupAnswer> answer =
                pUser->AnswerPrintSetupDialog()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(answer->pdfPath));
            printer.setPageSize(PaperNamed(answer->paperSize));
            RememberChoice(printer);
        }
        return;
    }
    // The system's print dialog, where the printer (or a PDF file) and its
    // paper are chosen: it sets up the printer and prints nothing, so it
    // offers no pages and its button says OK.
    QPrintDialog dialog(&printer, MainWidget());
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Null where the platform shows its native dialog, which has no Qt button box; its buttons
    // then keep their text.
    if (auto* pButtons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* pOK = pButtons->button(QDialogButtonBox::Ok))
            pOK->setText(QStringLiteral("OK"));
    }
    if (dialog.exec() == QDialog::Accepted)
        RememberChoice(printer);
}

void CPrintJob::Run(CView* pView) {
    CPrintInfo info;
    if (!pView->OnPreparePrinting(&info))
        return;
    // The cast is unchecked: m_pPrinter must hold a QPrinter, as ShowPrintDialog stores.
    const auto printer = std::static_pointer_cast<QPrinter>(info.m_pPrinter);
    if (!printer)
        return;
    const MainWindowDisabled disabled;
    QPainter painter;
    if (!painter.begin(printer.get())) {
        // OnBeginPrinting has not run yet, so this path leaves out OnEndPrinting as well.
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return;
    }
    CDC dc;
    dc.Attach(ToHandle<HDC>(&painter), true);
    const QRect page = painter.viewport();
    info.m_rectDraw = CRect{0, 0, page.width(), page.height()};
    pView->OnBeginPrinting(&dc, &info);

    const CDocument* pDoc = pView->GetDocument();
    ProgressBox progress(pDoc != nullptr ? pDoc->GetTitle() : std::string(), *printer,
                         g_nCancelBeforePage);
    // Read after OnBeginPrinting, so that a page limit the view sets there counts. A range up to 9
    // with a maximum of 4 ends at 4.
    const UINT nLastPage = std::min(info.GetToPage(), info.GetMaxPage());
    bool bCancelled = false;
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= nLastPage; ++info.m_nCurPage) {
        pView->OnPrepareDC(&dc, &info);
        // The view can end the job here without cancelling it: the pages drawn so far are still
        // printed. Checked before StartPage, so the progress box does not announce a page that
        // will not come.
        if (!info.m_bContinuePrinting)
            break;
        if (!progress.StartPage(info.m_nCurPage)) {
            bCancelled = true;
            break;
        }
        // Starting the painter already opened the first page. A further one is begun only when
        // OnPrint is sure to follow, so stopping or cancelling leaves no blank page at the end.
        if (info.m_nCurPage != info.GetFromPage())
            printer->newPage();
        pView->OnPrint(&dc, &info);
    }
    // Must come before the painter ends, as ending it completes the document and hands it over for
    // printing.
    if (bCancelled)
        printer->abort();
    painter.end();
    // Also called for a cancelled job, to match OnBeginPrinting. The painter has ended, so nothing
    // drawn here reaches a page.
    pView->OnEndPrinting(&dc, &info);
}
