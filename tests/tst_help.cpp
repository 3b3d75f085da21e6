// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "errorcollector.h"
#include "findbar.h"
#include "handbook.h"
#include "helpwindow.h"
#include "numberlist.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>

#include <memory>

// The handbook: opened by F1, the lists' menus and the statistics window at their sections, one
// window for all; its contents, links, pictures and search; and the hints the window gives.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // The statistics window's refresh delay is set to zero once for all tests, so its contents
    // need no wait.
    void initTestCase() { StatisticsWindow::setRefreshDelayForTesting(0); }
    void init();
    void cleanup();

    void opensAtTheSectionOfWhereItIsAsked_data();
    void opensAtTheSectionOfWhereItIsAsked();
    void oneWindowRaisedAtTheSectionAskedNext();
    void everyAnchorLinkAndPictureExists();
    void contentsListOpensItsSectionAndFollowsThePage();
    void backAndForwardGoThroughThePagesSeen();
    void findsOnThePageAndThenOnTheOthers_data();
    void findsOnThePageAndThenOnTheOthers();
    void findGoesOnFromMatchToMatch();
    void controlsTellWhatTheyDoAndWhereTheMenuIs_data();
    void controlsTellWhatTheyDoAndWhereTheMenuIs();
    void aListKeepsItsOwnDescriptionBeforeTheHint();
    void theDiceButtonSaysWhatItDrawsNow();

private:
    void askFrom(const QString &where);
    QStringList anchorsOf(const QUrl &page) const;
    void findByKeys(const QString &text, bool backward = false);

    // Gathers error messages raised during a test; cleanup requires it to be empty.
    std::unique_ptr<ErrorCollector> errors;
    std::unique_ptr<Tfgenerator> form;
};

// Each test gets a fresh error collector and a new main window, shown and waited on until active,
// as the F1 key click in askFrom needs.
void TestHelp::init()
{
    errors = std::make_unique<ErrorCollector>();
    form = std::make_unique<Tfgenerator>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestHelp::cleanup()
{
    // Deleting the one help window lets the next test start with none. The error check comes after
    // the form is gone, so errors raised while it closes are caught too.
    delete HelpWindow::current();
    form.reset();
    QCOMPARE(errors->messages, QStringList());
    errors.reset();
}

// Asks for help as a user does: "F1" in the window, "Hilfe" in the menu of the list of that object
// name, or "statistics" for the button of the first list's statistics window.
void TestHelp::askFrom(const QString &where)
{
    // F1 goes to the form itself, which is activated again first because a help window opened
    // earlier may have taken activation.
    if (where == u"F1") {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F1);
    } else if (where == u"statistics") {
        // The statistics window used here is the one of ListBox2, opened from its context menu. It
        // must have a button named "hilfe" that reads "Hilfe".
        auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox2"));
        chooseFromContextMenu(list, QStringLiteral("Statistik…"));
        QWidget *statistics = list->statisticsWindow();
        QVERIFY(statistics);
        auto *button = statistics->findChild<QPushButton *>(QStringLiteral("hilfe"));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Hilfe"));
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        auto *list = form->findChild<NumberList *>(where);
        QVERIFY(list);
        QString last;
        // The menu is closed first, and then its last action is triggered directly. Its text is
        // kept to check that the last entry is "Hilfe".
        withContextMenu(list, QPoint(10, 10), [&last](QMenu &menu) {
            menu.close();
            last = menu.actions().constLast()->text();
            menu.actions().constLast()->trigger();
        });
        QCOMPARE(last, QStringLiteral("Hilfe"));
    }
}

// Parses the page's HTML into a document and gathers the anchor names from the character formats
// of every fragment of every block. A page Handbook::html does not know yields empty HTML and so
// no names.
QStringList TestHelp::anchorsOf(const QUrl &page) const
{
    QTextDocument document;
    document.setHtml(Handbook::html(page));
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            names << it.fragment().charFormat().anchorNames();
    return names;
}

// One row per place to ask: F1 opens the window page, each of the five lists opens the same menu
// section, and the statistics button opens the statistics page.
void TestHelp::opensAtTheSectionOfWhereItIsAsked_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QUrl>("section");
    QTest::newRow("F1 in the window") << "F1" << QUrl("qrc:/handbuch/fenster.html");
    for (const char *list : { "ListBox1", "ListBox2", "ListBox3", "ListBox4", "ListBox5" })
        QTest::addRow("Hilfe in the menu of %s", list)
            << list << QUrl("qrc:/handbuch/listen.html#menue");
    QTest::newRow("Hilfe in the statistics window")
        << "statistics" << QUrl("qrc:/handbuch/statistik.html");
}

void TestHelp::opensAtTheSectionOfWhereItIsAsked()
{
    QFETCH(QString, where);
    QFETCH(QUrl, section);
    // cleanup deleted the previous window, so none may exist before asking.
    QVERIFY(!HelpWindow::current());
    askFrom(where);
    HelpWindow *help = HelpWindow::current();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QVERIFY(help->isWindow());
    // The window is a separate top-level window with its own title and a page that is not empty.
    QCOMPARE(help->windowTitle(), QStringLiteral("Hilfe – Trimbalo"));
    QCOMPARE(help->browser()->source(), section);
    QVERIFY(!help->browser()->toPlainText().isEmpty());
    // The window's own controls stay as they were: F1 is an action, not a widget.
    QCOMPARE(form->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly).size(), 7);
}

void TestHelp::oneWindowRaisedAtTheSectionAskedNext()
{
    askFrom(QStringLiteral("F1"));
    HelpWindow *first = HelpWindow::current();
    QVERIFY(first);
    // The window is moved to another page first, so the next request must bring it back to the
    // section asked rather than leave it where it was.
    first->browser()->setSource(QUrl("qrc:/handbuch/tastatur.html"));
    askFrom(QStringLiteral("ListBox4"));
    // Still the same object: a second request reuses the window instead of opening another.
    QCOMPARE(HelpWindow::current(), first);
    QCOMPARE(first->browser()->source(), Handbook::url(Handbook::Topic::Lists));
    // Scrolled away and asked again, it goes back to the section.
    QScrollBar *scroll = first->browser()->verticalScrollBar();
    // The menu section lies below the top of its page, so opening it scrolls to a position above
    // zero.
    const int atSection = scroll->value();
    QVERIFY(atSection > 0);
    // Scrolls to the far end, or to the top if the section already sits at the end, so the
    // position surely differs before asking again.
    scroll->setValue(scroll->maximum() == atSection ? 0 : scroll->maximum());
    askFrom(QStringLiteral("ListBox1"));
    QCOMPARE(scroll->value(), atSection);
    // F1 asks for a page without a fragment; after scrolling to the bottom, asking again must put
    // it back at the top.
    askFrom(QStringLiteral("F1"));
    QCOMPARE(first->browser()->source(), Handbook::url(Handbook::Topic::Window));
    scroll->setValue(scroll->maximum());
    askFrom(QStringLiteral("F1"));
    QCOMPARE(scroll->value(), 0);
    int helpWindows = 0;
    // Counts visible top-level help windows; each bool adds one or zero.
    for (QWidget *window : QApplication::topLevelWidgets())
        helpWindows += qobject_cast<HelpWindow *>(window) && window->isVisible();
    QCOMPARE(helpWindows, 1);
    // Closed, it goes; asked again, it opens anew at the place asked.
    first->close();
    // QTRY_ polls until current() turns null, since that happens only after events are processed,
    // not during close().
    QTRY_VERIFY(!HelpWindow::current());
    askFrom(QStringLiteral("statistics"));
    QVERIFY(HelpWindow::current());
    QCOMPARE(
        HelpWindow::current()->browser()->source(), Handbook::url(Handbook::Topic::Statistics));
}

void TestHelp::everyAnchorLinkAndPictureExists()
{
    // Every place the contents and the program open, and every link of every page, leads to a
    // page of the handbook and an anchor on it; every picture is there.
    QList<QUrl> targets;
    // The contents' entries and the four topics the program opens are collected first; the links
    // of every page join them below.
    for (const Handbook::Section &section : Handbook::contents())
        targets << section.url;
    for (Handbook::Topic topic : { Handbook::Topic::Window, Handbook::Topic::Lists,
             Handbook::Topic::Statistics, Handbook::Topic::BigDisplay })
        targets << Handbook::url(topic);
    // Simple patterns that match only a double-quoted href or src written right after the tag
    // name.
    const QRegularExpression link(QStringLiteral("<a href=\"([^\"]+)\""));
    const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
    QSet<QString> titles;
    for (const QUrl &page : Handbook::pages()) {
        const QString html = Handbook::html(page);
        QVERIFY2(!html.isEmpty(), qPrintable(page.toString()));
        for (const auto &match : link.globalMatch(html))
            targets << page.resolved(QUrl(match.captured(1)));
        for (const auto &match : picture.globalMatch(html)) {
            const QUrl image = page.resolved(QUrl(match.captured(1)));
            // A leading colon on the URL path gives Qt's resource path, so qrc:/handbuch/x.png
            // loads from ":/handbuch/x.png". A picture that fails to load gives a null image of
            // width zero.
            QVERIFY2(QImage(u':' + image.path()).width() > 0, qPrintable(image.toString()));
        }
    }
    for (const QUrl &target : targets) {
        QUrl page = target;
        // The fragment is dropped to find the page, and it is then looked up among that page's
        // anchors.
        page.setFragment({});
        QVERIFY2(Handbook::pages().contains(page), qPrintable(target.toString()));
        if (target.hasFragment())
            QVERIFY2(anchorsOf(page).contains(target.fragment()), qPrintable(target.toString()));
    }
    // An unknown page gives empty HTML, which the emptiness check above and anchorsOf rely on.
    QVERIFY(Handbook::html(QUrl("qrc:/handbuch/nirgends.html")).isEmpty());
}

void TestHelp::contentsListOpensItsSectionAndFollowsThePage()
{
    askFrom(QStringLiteral("F1"));
    HelpWindow *help = HelpWindow::current();
    QTreeWidget *contents = help->contentsList();
    // Opened by F1 at the window page, the contents mark that page's entry.
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Das Fenster"));
    QTreeWidgetItem *menu
        = contents
              ->findItems(QStringLiteral("Das Kontextmenü"), Qt::MatchExactly | Qt::MatchRecursive)
              .value(0);
    QVERIFY(menu);
    QCOMPARE(menu->parent()->text(0), QStringLiteral("Die Listen"));
    // A real mouse click at the centre of the item's rectangle in the viewport, as a user would
    // select it.
    QTest::mouseClick(
        contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(menu).center());
    QCOMPARE(help->browser()->source(), QUrl("qrc:/handbuch/listen.html#menue"));
    // The menu section lies below the top of the page, so following the entry scrolls.
    QVERIFY(help->browser()->verticalScrollBar()->value() > 0);
    // A link followed on the page marks its entry in the contents.
    help->browser()->setSource(QUrl("qrc:/handbuch/statistik.html#beispiel"));
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Ein Beispiel"));
    help->browser()->setSource(QUrl("qrc:/handbuch/tastatur.html#tasten-liste"));
    QCOMPARE(contents->currentItem()->text(0), QStringLiteral("Mit der Tastatur"));
}

void TestHelp::backAndForwardGoThroughThePagesSeen()
{
    askFrom(QStringLiteral("F1"));
    HelpWindow *help = HelpWindow::current();
    auto *back = help->findChild<QPushButton *>(QStringLiteral("zurueck"));
    auto *forward = help->findChild<QPushButton *>(QStringLiteral("vor"));
    // A newly opened window has nothing to go back or forward to.
    QVERIFY(!back->isEnabled());
    QVERIFY(!forward->isEnabled());
    help->browser()->setSource(QUrl("qrc:/handbuch/startwert.html#dialog"));
    QVERIFY(back->isEnabled());
    QTest::mouseClick(back, Qt::LeftButton);
    // Back returns to the page F1 opened, the first one seen, so back turns off and forward turns
    // on.
    QCOMPARE(help->browser()->source(), QUrl("qrc:/handbuch/fenster.html"));
    QVERIFY(!back->isEnabled());
    QVERIFY(forward->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    QCOMPARE(help->browser()->source(), QUrl("qrc:/handbuch/startwert.html#dialog"));
    // Alt+Left, as in every browser.
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->browser(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(help->browser()->source(), QUrl("qrc:/handbuch/fenster.html"));
}

// Opens the find bar with Ctrl+F in the browser, puts the text into its focused field and presses
// Return, with Shift for a backward search. A help window must already exist.
void TestHelp::findByKeys(const QString &text, bool backward)
{
    HelpWindow *help = HelpWindow::current();
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QTest::keyClick(help->browser(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(help->findBar()->isVisible());
    QCOMPARE(QApplication::focusWidget(), help->findBar()->field());
    // Typed as one piece: Qt Test types ASCII keys only.
    help->findBar()->field()->insert(text);
    QTest::keyClick(
        help->findBar()->field(), Qt::Key_Return, backward ? Qt::ShiftModifier : Qt::NoModifier);
}

// Each row gives a text, a direction, the page the match must be on (fragment ignored) and the
// find bar's status, which is empty when found. The search starts on fenster.html; a text missing
// there is sought on the other pages in turn, wrapping past the last.
void TestHelp::findsOnThePageAndThenOnTheOthers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<QString>("status");
    const QUrl window("qrc:/handbuch/fenster.html");
    QTest::newRow("on the page") << "hexadezimal" << false << window << "";
    QTest::newRow("whatever the case") << "HEXADEZIMAL" << false << window << "";
    QTest::newRow("on a later page")
        << "Fisher-Yates" << false << QUrl("qrc:/handbuch/listen.html") << "";
    QTest::newRow("on an earlier page, round the end")
        << "Gesetz der großen Zahlen" << false << QUrl("qrc:/handbuch/statistik.html") << "";
    // Searching backward from the window page reaches the overview page before it.
    QTest::newRow("backward, on an earlier page")
        << "Trimbalo – Überblick" << true << QUrl("qrc:/handbuch/uebersicht.html") << "";
    // A text found nowhere leaves the window page shown and sets the status to "nicht gefunden".
    QTest::newRow("nowhere") << "Quantenwürfel" << false << window << "nicht gefunden";
}

void TestHelp::findsOnThePageAndThenOnTheOthers()
{
    QFETCH(QString, text);
    QFETCH(bool, backward);
    QFETCH(QUrl, page);
    QFETCH(QString, status);
    askFrom(QStringLiteral("F1"));
    findByKeys(text, backward);
    HelpWindow *help = HelpWindow::current();
    QUrl shown = help->browser()->source();
    shown.setFragment({});
    QCOMPARE(shown, page);
    QCOMPARE(help->findBar()->status(), status);
    // Compared in lower case because the search ignores case, as the upper-case row shows; when
    // nothing is found, no text is selected.
    QCOMPARE(help->browser()->textCursor().selectedText().toLower(),
        status.isEmpty() ? text.toLower() : QString());
    // Escape closes the bar and leaves the page as it is.
    QTest::keyClick(help->findBar()->field(), Qt::Key_Escape);
    QVERIFY(!help->findBar()->isVisible());
}

void TestHelp::findGoesOnFromMatchToMatch()
{
    askFrom(QStringLiteral("statistics"));
    HelpWindow *help = HelpWindow::current();
    // Starts on the statistics page, where the text occurs more than once, as the next-match check
    // proves.
    findByKeys(QStringLiteral("χ²"));
    const int first = help->browser()->textCursor().position();
    QVERIFY(help->findBar()->findNext());
    QCOMPARE(help->browser()->source(), QUrl("qrc:/handbuch/statistik.html"));
    // The next match stays on the same page, further on.
    QVERIFY(help->browser()->textCursor().position() > first);
    QVERIFY(help->findBar()->findPrevious());
    // Going back returns to exactly the first match.
    QCOMPARE(help->browser()->textCursor().position(), first);
    // Past the last match of every page it comes round to the first one again.
    QList<QPair<QUrl, int>> seen;
    // Follows matches until one repeats the first seen, and each match before that must be new.
    // Forty steps bound the loop, so a search that never comes round fails at the size check.
    for (int k = 0; k < 40; ++k) {
        QVERIFY(help->findBar()->findNext());
        const QPair<QUrl, int> here { help->browser()->source(),
            help->browser()->textCursor().position() };
        if (!seen.isEmpty() && here == seen.constFirst())
            break;
        QVERIFY(!seen.contains(here));
        seen << here;
    }
    QVERIFY(seen.size() < 40);
    QSet<QUrl> pages;
    for (const auto &match : seen)
        pages << match.first;
    // The round of matches includes at least the overview page and the statistics page.
    QVERIFY(pages.contains(QUrl("qrc:/handbuch/uebersicht.html")));
    QVERIFY(pages.contains(QUrl("qrc:/handbuch/statistik.html")));
}

void TestHelp::controlsTellWhatTheyDoAndWhereTheMenuIs_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    // What a screen reader gets as the description: the hint, after what else the control says.
    QTest::addColumn<QString>("description");
    // Adds a row whose expected description is the prefix followed by the hint; most controls have
    // no prefix. For example, ListBox2 expects "Würfel je Zeile: 1. " and then the menu hint.
    const auto add = [](const char *name, const char *control, const QString &hint,
                         const QString &before = {}) {
        QTest::newRow(name) << control << hint << before + hint;
    };
    add("0 bis 10", "b_von0bis10", QStringLiteral("Zahlen von 0 bis 10"));
    add("Würfelzahlen", "b_wuerfelzahlen", QStringLiteral("Zahlen von 1 bis 6"));
    add("nur dreistellig", "b_nurdreistellig", QStringLiteral("Zahlen von 100 bis 999"));
    add("a bis b", "b_vonabisb",
        QStringLiteral("Zahlen zwischen den Feldern a und b, beide Grenzen eingeschlossen"));
    add("solange bis 6", "b_solangebis6",
        QStringLiteral("Würfelzahlen bis zur ersten Sechs; die Anzahl zählt hier nicht"));
    add("alle löschen", "b_loeschen", QStringLiteral("Leert alle fünf Listen"));
    const QString menu = QStringLiteral("Im Kontextmenü (rechte Maustaste, Menütaste oder "
                                        "Umschalt+F10): Statistik, Speichern, Öffnen, Drucken "
                                        "und der Startwert");
    // Four lists have the menu hint as their whole description; ListBox2 has its own text first.
    for (const char *list : { "ListBox1", "ListBox3", "ListBox4", "ListBox5" })
        add(list, list, menu);
    add("ListBox2, its dice first", "ListBox2", menu, QStringLiteral("Würfel je Zeile: 1. "));
}

void TestHelp::controlsTellWhatTheyDoAndWhereTheMenuIs()
{
    QFETCH(QString, control);
    QFETCH(QString, hint);
    QFETCH(QString, description);
    auto *widget = form->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), hint);
    // A screen reader gets the hint as the control's description, beside its own name.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(accessible);
    // The description is checked whole. The name must be present and differ from the hint, so the
    // hint does not also serve as the name.
    QCOMPARE(accessible->text(QAccessible::Description), description);
    QVERIFY(!accessible->text(QAccessible::Name).isEmpty());
    QVERIFY(accessible->text(QAccessible::Name) != hint);
}

void TestHelp::aListKeepsItsOwnDescriptionBeforeTheHint()
{
    // A list drawing from an urn says what is left in it, and then where its menu is.
    auto *list = form->findChild<NumberList *>(QStringLiteral("ListBox4"));
    // ListBox4 is switched to drawing without putting back, and then b_vonabisb draws 3 numbers
    // from 1 to 20 into it: 20 minus the 3 drawn leaves 17.
    chooseFromContextMenu(list, QStringLiteral("Ohne Zurücklegen"));
    form->findChild<QLineEdit *>(QStringLiteral("e_a"))->setText(QStringLiteral("1"));
    form->findChild<QLineEdit *>(QStringLiteral("e_b"))->setText(QStringLiteral("20"));
    form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"))->setText(QStringLiteral("3"));
    QTest::mouseClick(form->findChild<QPushButton *>(QStringLiteral("b_vonabisb")), Qt::LeftButton);
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Description),
        QStringLiteral("Noch 17 von 20 Losen. ") + list->toolTip());
    // The tooltip itself is the menu hint, which the description repeats after the count of what
    // is left.
    QVERIFY(list->toolTip().startsWith(QStringLiteral("Im Kontextmenü")));
}

void TestHelp::theDiceButtonSaysWhatItDrawsNow()
{
    auto *button = form->findChild<QPushButton *>(QStringLiteral("b_wuerfelzahlen"));
    // With three dice the button's hint names sums from 3 to 18, that is 3×1 to 3×6, and the
    // description follows the tooltip.
    form->findChild<QAction *>(QStringLiteral("wuerfel3"))->trigger();
    QCOMPARE(button->toolTip(), QStringLiteral("Summen von 3 Würfeln, 3 bis 18"));
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description),
        button->toolTip());
    // Going back to one die restores the plain hint.
    form->findChild<QAction *>(QStringLiteral("wuerfel1"))->trigger();
    QCOMPARE(button->toolTip(), QStringLiteral("Zahlen von 1 bis 6"));
}

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
