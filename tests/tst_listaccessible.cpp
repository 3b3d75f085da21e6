// SPDX-License-Identifier: GPL-3.0-or-later
#include "contextmenu.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

namespace {

constexpr int longList = 10'000'000;

// What a screen reader hears as the keyboard reaches entry in menu: the name in the focus event
// the menu sends, as the accessibility bridge reads it, or "invalid" where the interface the
// event names is no longer valid (the bridge then drops the event).
QString heardAt(QMenu &menu, QAction *entry)
{
    QAccessibleEvent focus(&menu, QAccessible::Focus);
    focus.setChild(int(menu.actions().indexOf(entry)));
    QAccessibleInterface *named = focus.accessibleInterface();
    if (!named || !named->isValid())
        return QStringLiteral("invalid");
    if (named->parent() != QAccessible::queryAccessibleInterface(&menu))
        return QStringLiteral("in another menu");
    return named->text(QAccessible::Name);
}

} // namespace

// A list as a screen reader sees it: the lines in sight and the current line as children, and
// every line through the table. (The events it sends are heard by Orca in the end-to-end test:
// Qt's offscreen platform delivers none.)
class TestListAccessible : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void childrenAreLinesInSightAndCurrentLine_data();
    void childrenAreLinesInSightAndCurrentLine();
    void currentLineIsAFocusedChild_data();
    void currentLineIsAFocusedChild();
    void linesOfChildrenOutliveTrimming();
    void everyMenuEntryHeardAtEveryOpening();

private:
    void fill(int lines);
    QString textOf(int row) const;
    // The rows whose line the viewport shows, at least in part, found by their rectangles.
    QList<int> rowsInSight() const;

    std::unique_ptr<NumberList> list;
    QAccessibleInterface *view = nullptr;
};

void TestListAccessible::init()
{
    list = std::make_unique<NumberList>();
    list->setAccessibleName(QStringLiteral("Liste Würfelzahlen"));
    list->resize(220, 240);
    list->show();
    QApplication::setActiveWindow(list.get());
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    view = QAccessible::queryAccessibleInterface(list.get());
    QVERIFY(view);
}

void TestListAccessible::cleanup()
{
    view = nullptr;
    list.reset();
}

void TestListAccessible::fill(int lines)
{
    list->lines()->appendRun(lines, { 1, 6 }, [] { return 4; });
}

QString TestListAccessible::textOf(int row) const
{
    return list->model()->index(row, 0).data().toString();
}

QList<int> TestListAccessible::rowsInSight() const
{
    QList<int> rows;
    const int top = list->verticalScrollBar()->value();
    for (int row = std::max(0, top - 2); row < std::min(list->lines()->lineCount(), top + 100);
         ++row)
        if (list->viewport()->rect().intersects(list->visualRect(list->model()->index(row, 0))))
            rows.append(row);
    return rows;
}

void TestListAccessible::childrenAreLinesInSightAndCurrentLine_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("current");

    QTest::newRow("empty") << 0 << 0 << -1;
    QTest::newRow("all in sight") << 5 << 0 << 2;
    QTest::newRow("no current line") << longList << 0 << -1;
    QTest::newRow("current in sight") << longList << 5000 << 5003;
    QTest::newRow("current above") << longList << 5000 << 10;
    QTest::newRow("current below") << longList << 0 << longList - 1;
    QTest::newRow("at the end, current first") << longList << longList << 0;
}

void TestListAccessible::childrenAreLinesInSightAndCurrentLine()
{
    QFETCH(int, lines);
    QFETCH(int, top);
    QFETCH(int, current);
    fill(lines);
    if (current >= 0)
        list->selectionModel()->setCurrentIndex(
            list->model()->index(current, 0), QItemSelectionModel::NoUpdate);
    list->verticalScrollBar()->setValue(top);

    QList<int> expected = rowsInSight();
    if (current >= 0 && !expected.contains(current)) {
        expected.append(current);
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(view->childCount(), expected.size());
    for (int k = 0; k < expected.size(); ++k) {
        QAccessibleInterface *line = view->child(k);
        QVERIFY(line);
        QCOMPARE(line->tableCellInterface()->rowIndex(), expected[k]);
        QCOMPARE(line->text(QAccessible::Name), textOf(expected[k]));
        QCOMPARE(view->indexOfChild(line), k);
        QCOMPARE(line->parent(), view);
    }
    QCOMPARE(view->child(int(expected.size())), nullptr);
    QCOMPARE(view->child(-1), nullptr);
    QCOMPARE(
        view->child(lines - 1 > int(expected.size()) ? lines - 1 : int(expected.size())), nullptr);

    // Every line stays within reach through the table, whether it is a child or not.
    QAccessibleTableInterface *table = view->tableInterface();
    QCOMPARE(table->rowCount(), lines);
    if (lines > 0) {
        for (const int row : { 0, lines / 2, lines - 1 }) {
            QAccessibleInterface *line = table->cellAt(row, 0);
            QCOMPARE(line->text(QAccessible::Name), textOf(row));
            QCOMPARE(view->indexOfChild(line), int(expected.indexOf(row)));
        }
    }
    QCOMPARE(table->cellAt(lines, 0), nullptr);
}

void TestListAccessible::currentLineIsAFocusedChild_data()
{
    QTest::addColumn<QList<QKeyCombination>>("keys");

    using Keys = QList<QKeyCombination>;
    QTest::newRow("down") << Keys { Qt::Key_Down, Qt::Key_Down };
    QTest::newRow("end") << Keys { Qt::Key_End };
    QTest::newRow("end, home") << Keys { Qt::Key_End, Qt::Key_Home };
    QTest::newRow("page down, page up")
        << Keys { Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp };
    QTest::newRow("ctrl+end, up") << Keys { Qt::ControlModifier | Qt::Key_End, Qt::Key_Up };
    QTest::newRow("shift+end") << Keys { Qt::ShiftModifier | Qt::Key_End };
    QTest::newRow("end, shift+home") << Keys { Qt::Key_End, Qt::ShiftModifier | Qt::Key_Home };
}

void TestListAccessible::currentLineIsAFocusedChild()
{
    QFETCH(QList<QKeyCombination>, keys);
    fill(longList);
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
        list->visualRect(list->model()->index(0, 0)).center());
    for (const QKeyCombination key : keys) {
        QTest::keyClick(list.get(), key.key(), key.keyboardModifiers());
        const int current = list->currentIndex().row();
        QAccessibleInterface *focused = view->focusChild();
        QVERIFY(focused);
        QCOMPARE(focused->text(QAccessible::Name), textOf(current));
        QVERIFY(focused->state().focused);
        const int index = view->indexOfChild(focused);
        QVERIFY(index >= 0);
        QCOMPARE(view->child(index), focused);
        QCOMPARE(focused->tableCellInterface()->rowIndex(), current);
    }
}

void TestListAccessible::linesOfChildrenOutliveTrimming()
{
    fill(longList);
    list->setFocus();
    list->selectionModel()->setCurrentIndex(
        list->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QTest::keyClick(list.get(), Qt::Key_End);
    QAccessibleInterface *current = view->focusChild();
    QVERIFY(current);
    const QAccessible::Id currentId = QAccessible::uniqueId(current);
    const QAccessible::Id inSightId = QAccessible::uniqueId(view->child(0));
    // A caller reading many lines through the table fills the cache past what it keeps.
    QAccessibleTableInterface *table = view->tableInterface();
    QAccessibleInterface *far = nullptr;
    for (int row = 0; row < 10'000; ++row)
        far = table->cellAt(row, 0);
    QCOMPARE(far->text(QAccessible::Name), textOf(9999));
    QCoreApplication::processEvents();
    // The current line's interface, which a screen reader holds from its focus event, and those
    // of the lines in sight are still the same.
    QCOMPARE(QAccessible::accessibleInterface(currentId), current);
    QCOMPARE(current->text(QAccessible::Name), textOf(longList - 1));
    QCOMPARE(QAccessible::uniqueId(view->child(0)), inSightId);
    QCOMPARE(view->focusChild(), current);
}

void TestListAccessible::everyMenuEntryHeardAtEveryOpening()
{
    // Entries the list keeps across openings, in the menu itself and in a submenu, beside those
    // made for each opening.
    auto *kept = new QAction(QStringLiteral("Ohne Wiederholung"), list.get());
    kept->setCheckable(true);
    list->addOption(kept);
    auto *keptMenu = new QMenu(QStringLiteral("Würfel je Zeile"), list.get());
    keptMenu->addAction(QStringLiteral("1 Würfel"));
    keptMenu->addAction(QStringLiteral("2 Würfel"));
    list->addOption(keptMenu->menuAction());
    fill(5);
    // A handler of accessibility events stands for a screen reader's bridge (Qt's offscreen
    // platform has none); the events themselves are formed as the bridge forms them.
    const QAccessible::UpdateHandler previous
        = QAccessible::installUpdateHandler([](QAccessibleEvent *) {});
    const auto restore = qScopeGuard([previous] { QAccessible::installUpdateHandler(previous); });
    // Each key that moves to an entry should bring one focus event, naming that entry.
    const auto walk = [](QMenu &menu, int keys, QStringList &reached, QStringList &heard) {
        for (int k = 0; k < keys; ++k) {
            QTest::keyClick(&menu, Qt::Key_Down);
            reached << menu.activeAction()->text();
            heard << heardAt(menu, menu.activeAction());
        }
    };
    for (int opening = 1; opening <= 3; ++opening) {
        QStringList entries;
        QStringList reached;
        QStringList heard;
        withContextMenu(list.get(), QPoint(10, 10), [&](QMenu &menu) {
            for (QAction *entry : menu.actions())
                if (!entry->isSeparator() && entry->isEnabled())
                    entries << entry->text();
            walk(menu, int(entries.size()), reached, heard);
            menu.setActiveAction(keptMenu->menuAction());
            QTest::keyClick(&menu, Qt::Key_Right);
            QTRY_VERIFY(keptMenu->isVisible());
            walk(*keptMenu, 3, reached, heard);
            keptMenu->close();
            menu.close();
        });
        QCOMPARE(QSet<QString>(reached.cbegin(), reached.cend()).size(), entries.size() + 2);
        QVERIFY2(heard == reached,
            qPrintable(QStringLiteral("Opening %1 heard: %2").arg(opening).arg(heard.join(u", "))));
    }
}

QTEST_MAIN(TestListAccessible)
#include "tst_listaccessible.moc"
