/*
 * Shows the manual in a main window: a contents list and a search tab beside a page browser, split
 * apart. The constructor reads the manual once into manual_, from which both the contents list and
 * every search are made. Each list item holds its page's file, and a hit also the text found,
 * under their own roles; clicking one calls Show, which sets the browser's source. The browser
 * reads each page through ForSystem. Its sourceChanged signal calls PageShown, which keeps the
 * contents selection and the window title on the shown page.
 */
#include "help/qt/help_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace quom {

namespace {

// Item data roles: the page's file name, and for a hit the text that HitClicked selects.
constexpr int kFileRole = Qt::UserRole;
constexpr int kFoundRole = Qt::UserRole + 1;

// The manual's pages with the text of this system only (ForSystem).
class ManualBrowser final : public QTextBrowser {
  public:
    // Images and other resources pass as loaded. The base may give the HTML as a string or as
    // bytes; either is made UTF-8, so the page shows the same text the search read.
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::HtmlResource) return loaded;
        const QByteArray html = loaded.typeId() == QMetaType::QString ? loaded.toString().toUtf8()
                                                                      : loaded.toByteArray();
        return QString::fromStdString(ForSystem(html.toStdString(), ThisSystem()));
    }
};

}  // namespace

HelpWindow::HelpWindow(const QString& manual_folder)
    : manual_(ReadManual(manual_folder.toStdString())),
      browser_(new ManualBrowser),
      tabs_(new QTabWidget),
      contents_(new QListWidget),
      query_(new QLineEdit),
      hits_(new QListWidget) {
    setWindowTitle(tr("Visual Quom++ Help"));
    browser_->setObjectName(QStringLiteral("page"));
    contents_->setObjectName(QStringLiteral("contents"));
    query_->setObjectName(QStringLiteral("query"));
    hits_->setObjectName(QStringLiteral("hits"));
    // The search path lets file names such as "index.html", and relative links, resolve in the
    // manual's folder; external links go to the system's browser.
    browser_->setSearchPaths({manual_folder});
    browser_->setOpenExternalLinks(true);
    query_->setPlaceholderText(tr("Words to find"));
    query_->setClearButtonEnabled(true);

    // Panes and connections come before the first page is shown, so its sourceChanged already
    // reaches PageShown.
    LayOutPanes();
    AddNavigation();
    connect(contents_, &QListWidget::itemClicked, this, &HelpWindow::ContentsClicked);
    connect(hits_, &QListWidget::itemClicked, this, &HelpWindow::HitClicked);
    connect(hits_, &QListWidget::itemActivated, this, &HelpWindow::HitClicked);
    connect(query_, &QLineEdit::returnPressed, this, [this] { Search(query_->text()); });

    if (manual_.empty()) {
        // The folder name is escaped because it goes into HTML.
        browser_->setHtml(tr("<h1>No manual</h1><p>The manual's pages are not in %1.</p>")
                              .arg(manual_folder.toHtmlEscaped()));
    } else {
        Show(QLatin1String(kManualFirstPage));
    }
    resize(860, 600);
}

// The contents list and the search tab beside the page.
void HelpWindow::LayOutPanes() {
    // One item for each page, in ReadManual's order, titled and holding its file.
    for (const ManualPage& page : manual_) {
        auto* item = new QListWidgetItem(QString::fromStdString(page.title), contents_);
        item->setData(kFileRole, QString::fromStdString(page.file));
    }
    auto* search = new QWidget;
    auto* search_layout = new QVBoxLayout(search);
    search_layout->setContentsMargins(4, 4, 4, 4);
    search_layout->addWidget(query_);
    search_layout->addWidget(hits_, 1);
    // The search tab is index 1, which Search and the Ctrl+F action switch to.
    tabs_->addTab(contents_, tr("&Contents"));
    tabs_->addTab(search, tr("&Search"));
    auto* splitter = new QSplitter;
    splitter->addWidget(tabs_);
    splitter->addWidget(browser_);
    // The page takes any extra width; 200 and 600 are the starting widths.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 600});
    setCentralWidget(splitter);
}

// Back, Forward and Contents on a tool bar, and Ctrl+F to the search box.
void HelpWindow::AddNavigation() {
    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("&Back"));
    QAction* forward =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("&Forward"));
    QAction* home = bar->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("&Contents"));
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // Back and Forward start disabled and then follow the browser's history signals.
    back->setEnabled(false);
    forward->setEnabled(false);
    // The find action lives on the window without a button, so its shortcut works wherever the
    // focus is in the window.
    QAction* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    addAction(find);

    connect(back, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { Show(QLatin1String(kManualFirstPage)); });
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::PageShown);
    connect(find, &QAction::triggered, this, [this] {
        tabs_->setCurrentIndex(1);
        query_->setFocus();
        query_->selectAll();
    });
}

void HelpWindow::Show(const QString& file) {
    // A relative URL, resolved through the search path; the browser then emits sourceChanged.
    browser_->setSource(QUrl(file));
}

void HelpWindow::Search(const QString& words) {
    tabs_->setCurrentIndex(1);
    // The box is set too, so a search started elsewhere shows its words; the old hits are cleared
    // first.
    query_->setText(words);
    hits_->clear();
    const std::vector<ManualHit> hits = SearchManual(manual_, words.toStdString());
    for (const ManualHit& hit : hits) {
        auto* item = new QListWidgetItem(QString::fromStdString(hit.title), hits_);
        item->setData(kFileRole, QString::fromStdString(hit.file));
        item->setData(kFoundRole, QString::fromStdString(hit.found));
        item->setToolTip(QString::fromStdString(hit.excerpt));
    }
    statusBar()->showMessage(hits.empty()       ? tr("No page holds \"%1\".").arg(words)
                             : hits.size() == 1 ? tr("1 page found.")
                                                : tr("%1 pages found.").arg(hits.size()));
    // The best hit is opened at once.
    if (!hits.empty()) {
        hits_->setCurrentRow(0);
        HitClicked(hits_->item(0));
    }
}

void HelpWindow::ContentsClicked(QListWidgetItem* item) {
    Show(item->data(kFileRole).toString());
}

// The page is shown with the first place of what was found selected: the phrase, or
// the word (SearchManual).
void HelpWindow::HitClicked(QListWidgetItem* item) {
    Show(item->data(kFileRole).toString());
    const QString found = item->data(kFoundRole).toString();
    if (found.isEmpty()) return;
    // find searches forward from the cursor and, without flags, ignores case, as SearchManual
    // does; starting at the top selects the first place.
    browser_->moveCursor(QTextCursor::Start);
    browser_->find(found);
}

// The contents list follows the page shown, also after back and forward and links.
// The browser tells the new page before its source() has changed.
void HelpWindow::PageShown(const QUrl& page) {
    // The last path segment, so any path form of the same file matches; a page not in the manual
    // leaves the selection and the title as they were.
    const QString file = page.path().section(u'/', -1);
    for (int row = 0; row < contents_->count(); ++row) {
        if (contents_->item(row)->data(kFileRole).toString() == file) {
            contents_->setCurrentRow(row);
            break;
        }
    }
    for (const ManualPage& shown : manual_) {
        if (QString::fromStdString(shown.file) == file)
            setWindowTitle(tr("Visual Quom++ Help - %1").arg(QString::fromStdString(shown.title)));
    }
}

}  // namespace quom
