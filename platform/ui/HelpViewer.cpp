/*
 * Shows the HTML manual in one Qt window that is created on demand and reused until it closes.
 * CHelpViewer::Show hands the window a file path and then a topic, whose anchor becomes the
 * fragment of a local file URL for a QTextBrowser to load. Quit, IsOpen and CurrentTopic reach the
 * same window through a guarded pointer that turns null once the window is deleted.
 */
#include "platform/ui/HelpViewer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/doc/AfxRes.h"
#include "platform/ui/Resources.h"
#include "platform/ui/WinApp.h"

namespace {

const char* const kUsingHelp =
    "<h1>Using Help</h1>"
    "<p>The help window shows the program's manual. Click an underlined link to go to its "
    "topic; <b>Back</b> returns to the topic you came from and <b>Contents</b> shows the list "
    "of all topics. Scroll with the scroll bar, the mouse wheel or the Page Up and Page Down "
    "keys.</p>"
    "<p>In the program, <b>F1</b> shows help on the window, menu item or dialog box you are in. "
    "<b>Shift+F1</b>, or the last toolbar button, starts help mode: the pointer takes a question "
    "mark, and the next menu item, toolbar button or window you click shows its topic. Escape "
    "leaves help mode.</p>"
    "<p><b>Help &gt; Index</b> shows the contents of the manual. <b>Close</b> or Escape closes "
    "the help window; it also closes when the program ends.</p>";

class HelpWindow : public QWidget {
public:
    HelpWindow() {
        setWindowTitle(QStringLiteral("%1 Help").arg(QCoreApplication::applicationName()));
        resize(640, 560);
        auto* pLayout = new QVBoxLayout(this);
        auto* pButtons = new QHBoxLayout;
        auto* pContents = new QPushButton(QStringLiteral("&Contents"), this);
        auto* pBack = new QPushButton(QStringLiteral("&Back"), this);
        auto* pClose = new QPushButton(QStringLiteral("C&lose"), this);
        pButtons->addWidget(pContents);
        pButtons->addWidget(pBack);
        pButtons->addStretch();
        pButtons->addWidget(pClose);
        pLayout->addLayout(pButtons);
        m_pBrowser = new QTextBrowser(this);
        m_pBrowser->setOpenExternalLinks(true);
        pLayout->addWidget(m_pBrowser);
        QObject::connect(pContents, &QPushButton::clicked, this, [this] { ShowTopic({}); });
        QObject::connect(pBack, &QPushButton::clicked, m_pBrowser, &QTextBrowser::backward);
        QObject::connect(pClose, &QPushButton::clicked, this, &QWidget::close);
        QObject::connect(m_pBrowser, &QTextBrowser::backwardAvailable, pBack,
                         &QPushButton::setEnabled);
        // The history is empty at first; backwardAvailable switches the button from then on.
        pBack->setEnabled(false);
    }

    void SetFile(const QString& path) { m_path = path; }

    void ShowTopic(const std::string& anchor) {
        // Stored before the file is looked for, so Topic returns the requested anchor even when
        // the browser shows the missing-file text.
        m_topic = anchor;
        if (!QFileInfo::exists(m_path)) {
            m_pBrowser->setPlainText(QStringLiteral("Cannot find the help file %1.").arg(m_path));
            return;
        }
        QUrl url = QUrl::fromLocalFile(m_path);
        // Anchor "print" ends the URL in #print; with an empty anchor there is no fragment and the
        // page opens at its top.
        if (!anchor.empty())
            url.setFragment(QString::fromStdString(anchor));
        m_pBrowser->setSource(url);
    }

    void ShowUsingHelp() {
        m_topic.clear();
        m_pBrowser->setHtml(QString::fromUtf8(kUsingHelp));
    }

    const std::string& Topic() const { return m_topic; }

protected:
    void keyPressEvent(QKeyEvent* pEvent) override {
        if (pEvent->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(pEvent);
    }

private:
    QTextBrowser* m_pBrowser;
    QString m_path;
    std::string m_topic;
};

// A QPointer clears itself when its widget is deleted, by closing or by Quit, so the next call
// never meets a dangling pointer.
QPointer<HelpWindow>& Window() {
    static QPointer<HelpWindow> window;
    return window;
}

}  // namespace

bool CHelpViewer::Show(const std::string& helpFilePath, UINT nCmd, DWORD dwData) {
    if (QCoreApplication::instance() == nullptr)
        return false;
    if (Window().isNull()) {
        Window() = new HelpWindow;
        // A closed window is destroyed rather than hidden, so the next Show builds a new one with
        // an empty history.
        Window()->setAttribute(Qt::WA_DeleteOnClose);
    }
    HelpWindow* pWindow = Window().data();
    // The path must be set first, because ShowTopic reads it.
    pWindow->SetFile(QString::fromUtf8(helpFilePath.c_str()));
    if (nCmd == HELP_HELPONHELP) {
        pWindow->ShowUsingHelp();
    } else {
        pWindow->ShowTopic(nCmd == HELP_CONTEXT ? FindHelpTopic(dwData) : std::string());
    }
    // show alone could leave an already visible window behind others, so it is also raised and
    // activated.
    pWindow->show();
    pWindow->raise();
    pWindow->activateWindow();
    return true;
}

void CHelpViewer::Quit() {
    // Deleting null does nothing, so this may be called with no window open.
    delete Window().data();
}

bool CHelpViewer::IsOpen() {
    // Deletion on close is deferred to the event loop, so a closed window can still exist for a
    // moment; the visibility test makes it count as not open.
    return !Window().isNull() && Window()->isVisible();
}

std::string CHelpViewer::CurrentTopic() {
    return Window().isNull() ? std::string() : Window()->Topic();
}
