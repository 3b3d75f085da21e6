// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include "findbar.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A QPointer turns null once the window is deleted on close, so open() builds a new one afterwards
// and current() returns null meanwhile.
QPointer<HelpWindow> theWindow;

} // namespace

HelpWindow *HelpWindow::open(Handbook::Topic topic)
{
    return open(Handbook::url(topic));
}

// The source is set before showing, so the window never appears at an old page; showNormal
// restores a minimized window, and raise plus activateWindow bring it to the front.
HelpWindow *HelpWindow::open(const QUrl &url)
{
    if (!theWindow)
        theWindow = new HelpWindow;
    theWindow->page->setSource(url);
    theWindow->show();
    if (theWindow->isMinimized())
        theWindow->showNormal();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

HelpWindow *HelpWindow::current()
{
    return theWindow;
}

// Private, so windows are made only through open(), which keeps at most one alive through
// theWindow.
HelpWindow::HelpWindow()
    : contents(new QTreeWidget(this))
    , page(new QTextBrowser(this))
    , finder(new FindBar(page, this))
    , back(new QPushButton(QStringLiteral("Zurück"), this))
    , forward(new QPushButton(QStringLiteral("Vor"), this))
{
    setObjectName(QStringLiteral("hilfe"));
    setWindowTitle(QStringLiteral("Hilfe – Trimbalo"));
    // Closing deletes the window, which clears theWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    // The main window alone keeps the program running; the help goes with it.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The window does not keep the program running on its own, so it is deleted here when the
    // program quits.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QObject::deleteLater);

    contents->setObjectName(QStringLiteral("inhalt"));
    contents->setAccessibleName(QStringLiteral("Inhalt"));
    contents->setHeaderHidden(true);
    contents->setColumnCount(1);
    // pageItem is the last level-0 item seen; a level-1 entry with no page before it becomes a
    // top-level item.
    QTreeWidgetItem *pageItem = nullptr;
    for (const Handbook::Section &section : Handbook::contents()) {
        auto *item = section.level == 0 || !pageItem ? new QTreeWidgetItem(contents)
                                                     : new QTreeWidgetItem(pageItem);
        if (section.level == 0)
            pageItem = item;
        item->setText(0, section.title);
        // The URL kept in Qt::UserRole is what the click handlers open and what followSource
        // matches against.
        item->setData(0, Qt::UserRole, section.url);
    }
    contents->expandAll();
    // itemActivated covers keyboard activation; itemClicked below covers a single mouse click.
    connect(contents, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem *item) { page->setSource(item->data(0, Qt::UserRole).toUrl()); });
    connect(contents, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem *item) { page->setSource(item->data(0, Qt::UserRole).toUrl()); });

    page->setObjectName(QStringLiteral("handbuch"));
    page->setAccessibleName(QStringLiteral("Handbuch"));
    // Links to other places than the handbook's pages go nowhere: the help needs no network.
    page->setOpenExternalLinks(false);
    // Every change of source, whether from links, Zurück/Vor or the tree, passes through
    // followSource so the tree keeps marking the page shown.
    connect(page, &QTextBrowser::sourceChanged, this, &HelpWindow::followSource);

    back->setObjectName(QStringLiteral("zurueck"));
    back->setToolTip(QStringLiteral("Zur vorigen Seite (Alt+Links)"));
    // Both buttons start disabled and follow the browser's backwardAvailable and forwardAvailable
    // signals.
    back->setEnabled(false);
    forward->setObjectName(QStringLiteral("vor"));
    forward->setToolTip(QStringLiteral("Zur nächsten Seite (Alt+Rechts)"));
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, page, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, page, &QTextBrowser::forward);
    connect(page, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
    connect(page, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
    auto *overview = new QPushButton(QStringLiteral("Überblick"), this);
    overview->setObjectName(QStringLiteral("ueberblick"));
    connect(overview, &QPushButton::clicked, this, [this] { page->setSource(Handbook::start()); });

    auto *goBack = new QAction(this);
    goBack->setShortcut(QKeySequence::Back);
    connect(goBack, &QAction::triggered, page, &QTextBrowser::backward);
    auto *goForward = new QAction(this);
    goForward->setShortcut(QKeySequence::Forward);
    connect(goForward, &QAction::triggered, page, &QTextBrowser::forward);
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("suchen"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, finder, &FindBar::start);
    auto *findNext = new QAction(this);
    findNext->setShortcut(QKeySequence::FindNext);
    // show() comes first so the bar, with its "nicht gefunden" line, is visible after F3 even
    // while hidden; finder as context ends the connection with the bar.
    connect(findNext, &QAction::triggered, finder, [this] {
        finder->show();
        finder->findNext();
    });
    auto *findPrevious = new QAction(this);
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, finder, [this] {
        finder->show();
        finder->findPrevious();
    });
    // Added to the window so their shortcuts work wherever focus is inside it.
    addActions({ goBack, goForward, find, findNext, findPrevious });
    finder->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(overview);
    buttons->addStretch(1);
    auto *splitter = new QSplitter(this);
    splitter->addWidget(contents);
    splitter->addWidget(page);
    // Extra width on resize goes to the page, not the contents list.
    splitter->setStretchFactor(1, 1);
    splitter->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);
    layout->addWidget(finder);

    // Room for the contents' titles, each whole, and for the pictures of the window beside them;
    // on a smaller screen the page gets what is left.
    const int x = QFontMetrics(font()).horizontalAdvance(QLatin1Char('x'));
    // QTreeView declares sizeHintForColumn protected, but QAbstractItemView declares it public;
    // calling through the base pointer reaches the same override.
    const QAbstractItemView *view = contents;
    // Widest title plus both frame edges plus a scroll bar's width, so titles fit even when the
    // vertical bar shows; e.g. 200 + 2 + 16 = 218 pixels.
    const int titles = view->sizeHintForColumn(0) + 2 * contents->frameWidth()
        + contents->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contents);
    contents->setMinimumWidth(titles);
    // With an 'x' 8 pixels wide, the page gets 864 pixels and the window is the titles plus 896
    // wide, leaving 32 for margins and the splitter handle; the height is 44 text lines.
    splitter->setSizes({ titles, x * 108 });
    resize(titles + x * 112, QFontMetrics(font()).height() * 44);
    WindowPlacement::keepWhole(this, WindowPlacement::Size::FitScreen);
}

// An exact match, section anchor included, wins and ends the search; otherwise the first entry for
// the page without its fragment is used, so fenster.html#foo marks the Das Fenster entry.
void HelpWindow::followSource(const QUrl &url)
{
    QUrl pageOnly = url;
    pageOnly.setFragment({});
    QTreeWidgetItem *best = nullptr;
    for (QTreeWidgetItemIterator it(contents); *it; ++it) {
        const QUrl entry = (*it)->data(0, Qt::UserRole).toUrl();
        if (entry == url) {
            best = *it;
            break;
        }
        if (!best && entry == pageOnly)
            best = *it;
    }
    // A URL matching no entry leaves the tree's marking as it was.
    if (best) {
        // The tree's signals are blocked for this scope, so marking the entry emits none of them.
        const QSignalBlocker quiet(contents);
        contents->setCurrentItem(best);
        contents->scrollToItem(best);
    }
}
