// SPDX-License-Identifier: GPL-3.0-or-later
#include "findbar.h"

#include "handbook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

QUrl withoutAnchor(QUrl url)
{
    // A source may carry an anchor; without it, it matches its entry in Handbook::pages().
    url.setFragment({});
    return url;
}

} // namespace

FindBar::FindBar(QTextBrowser *shown, QWidget *parent)
    : QWidget(parent)
    , browser(shown)
    , text(new QLineEdit(this))
    , result(new QLabel(this))
{
    auto *label = new QLabel(QStringLiteral("&Suchen:"), this);
    // The buddy lets the label's mnemonic move focus into the search field.
    label->setBuddy(text);
    text->setObjectName(QStringLiteral("suchtext"));
    text->setAccessibleName(QStringLiteral("Suchen"));
    text->setClearButtonEnabled(true);
    auto *next = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    next->setObjectName(QStringLiteral("weitersuchen"));
    next->setToolTip(QStringLiteral("Nächste Fundstelle (Eingabetaste, F3)"));
    auto *previous = new QPushButton(QStringLiteral("&Rückwärts suchen"), this);
    previous->setObjectName(QStringLiteral("rueckwaertssuchen"));
    previous->setToolTip(QStringLiteral("Vorige Fundstelle (Umschalt+Eingabetaste, Umschalt+F3)"));
    result->setObjectName(QStringLiteral("suchergebnis"));
    auto *close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setToolTip(QStringLiteral("Suchleiste schließen (Escape)"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(text, 1);
    layout->addWidget(next);
    layout->addWidget(previous);
    layout->addWidget(result);
    layout->addWidget(close);

    connect(text, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Only the user's edits clear the status, so an old "nicht gefunden" never stands beside
    // changed text.
    connect(text, &QLineEdit::textEdited, this, [this] { result->clear(); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(previous, &QPushButton::clicked, this, [this] { findPrevious(); });
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
}

void FindBar::start()
{
    show();
    // Everything is selected so that typing replaces the last search.
    text->setFocus(Qt::ShortcutFocusReason);
    text->selectAll();
}

bool FindBar::findNext()
{
    return find(false);
}

bool FindBar::findPrevious()
{
    return find(true);
}

QString FindBar::status() const
{
    return result->text();
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // Focus goes back to the browser, since the field it sat in is now hidden.
    if (event->key() == Qt::Key_Escape) {
        hide();
        browser->setFocus(Qt::OtherFocusReason);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() & Qt::ShiftModifier) {
        findPrevious();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FindBar::find(bool backward)
{
    const QString wanted = text->text();
    // An empty search finds nothing and leaves no status behind.
    if (wanted.isEmpty()) {
        result->clear();
        return false;
    }
    const QTextDocument::FindFlags flags
        = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // Where the cursor holds the last hit as a selection, the search starts past it, so repeating
    // finds the next hit, not the same one.
    QTextCursor hit = browser->document()->find(wanted, browser->textCursor(), flags);
    if (hit.isNull()) {
        // On through the other pages, in the order of the contents, and round to the page shown
        // from its other end.
        const QList<QUrl> pages = Handbook::pages();
        // A shown page missing from the contents gives -1 from indexOf; it is counted as the first
        // page.
        const qsizetype here
            = std::max<qsizetype>(0, pages.indexOf(withoutAnchor(browser->source())));
        for (qsizetype step = 1; step <= pages.size() && hit.isNull(); ++step) {
            // With 4 pages and here 1, forward visits 2, 3, 0, then 1; backward visits 0, 3, 2,
            // then 1. The last step is always the shown page itself.
            const qsizetype k = (here + (backward ? pages.size() - step : step)) % pages.size();
            if (k != here) {
                QTextDocument page;
                page.setHtml(Handbook::html(pages[k]));
                // Checked in a throwaway document, so the browser leaves the shown page only for a
                // page that has a hit.
                if (page.find(wanted, 0, flags & ~QTextDocument::FindBackward).isNull())
                    continue;
                browser->setSource(pages[k]);
            }
            // From the page's start, or its end for a backward search, so the whole page is
            // searched; for here, this wraps round the shown page.
            QTextCursor end(browser->document());
            if (backward)
                end.movePosition(QTextCursor::End);
            hit = browser->document()->find(wanted, end, flags);
        }
    }
    if (hit.isNull()) {
        result->setText(QStringLiteral("nicht gefunden"));
        return false;
    }
    result->clear();
    // Selecting the hit shows it and sets where the next search starts.
    browser->setTextCursor(hit);
    browser->ensureCursorVisible();
    return true;
}
