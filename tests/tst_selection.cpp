// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QApplication>
#include <QListView>
#include <QRegularExpression>
#include <QStringListModel>
#include <QTest>

namespace {

// One step of a sequence, written as "[mods+]action[ row][+dy]":
// - click 5, press 5, release 5, move 7+1, move 7-3 (a row's centre, dy pixels below or above
//   it; mouse moves carry the left button);
// - key Down, key PageDown, key Space, key A (any Qt::Key_ name without its prefix);
// - mods: shift, ctrl, or both (ctrl+shift).
struct Step
{
    QString action;
    Qt::KeyboardModifiers modifiers;
    int row = 0;
    int dy = 0;
    int key = 0;
};

QList<Step> parse(const QString &sequence)
{
    QList<Step> steps;
    for (const QString &text : sequence.split(u';', Qt::SkipEmptyParts)) {
        Step step;
        const QStringList words = text.trimmed().split(u' ');
        QStringList parts = words.first().split(u'+');
        step.action = parts.takeLast();
        for (const QString &modifier : parts)
            step.modifiers |= modifier == QLatin1String("shift") ? Qt::ShiftModifier
                                                                 : Qt::ControlModifier;
        const QString argument = words.value(1);
        if (step.action == QLatin1String("key")) {
            bool known = false;
            const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
            step.key = keys.keyToValue(("Key_" + argument).toLatin1().constData(), &known);
            Q_ASSERT(known);
        } else {
            const qsizetype sign = argument.indexOf(QRegularExpression(QStringLiteral("[+-]")));
            step.row = argument.left(sign).toInt();
            step.dy = sign < 0 ? 0 : argument.mid(sign).toInt();
        }
        steps << step;
    }
    return steps;
}

void run(QAbstractItemView *view, const QList<Step> &steps)
{
    QWidget *viewport = view->viewport();
    Qt::MouseButtons held;
    for (const Step &step : steps) {
        if (step.action == QLatin1String("key")) {
            QTest::keyClick(view, Qt::Key(step.key), step.modifiers);
            continue;
        }
        const QModelIndex index = view->model()->index(step.row, 0);
        if (step.action != QLatin1String("move"))
            view->scrollTo(index);
        const QPoint at = view->visualRect(index).center() + QPoint(0, step.dy);
        if (step.action == QLatin1String("click")) {
            QTest::mouseClick(viewport, Qt::LeftButton, step.modifiers, at);
        } else if (step.action == QLatin1String("press")) {
            QTest::mousePress(viewport, Qt::LeftButton, step.modifiers, at);
            held = Qt::LeftButton;
        } else if (step.action == QLatin1String("release")) {
            QTest::mouseRelease(viewport, Qt::LeftButton, step.modifiers, at);
            held = {};
        } else {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                held, step.modifiers);
            QApplication::sendEvent(viewport, &move);
        }
    }
}

QString state(QAbstractItemView *view)
{
    QList<int> rows;
    for (const QModelIndex &index : view->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    QStringList spans;
    for (qsizetype k = 0; k < rows.size();) {
        qsizetype end = k;
        while (end + 1 < rows.size() && rows[end + 1] == rows[end] + 1)
            ++end;
        spans << (end == k ? QString::number(rows[k])
                           : QStringLiteral("%1-%2").arg(rows[k]).arg(rows[end]));
        k = end + 1;
    }
    return QStringLiteral("selected %1, current %2")
        .arg(spans.isEmpty() ? QStringLiteral("none") : spans.join(u','))
        .arg(view->currentIndex().row());
}

} // namespace

// The lists select exactly as Qt's own list view does in its extended selection mode: the same
// sequences of keys and mouse actions on a list of 100 lines and on a plain QListView of 100
// rows leave the same rows selected and the same row current.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQListView_data();
    void sameAsQListView();
};

void TestSelection::sameAsQListView_data()
{
    QTest::addColumn<QString>("sequence");
    const char *const sequences[][2] = {
        { "plain clicks", "click 3; click 5" },
        { "shift-click extends from the clicked line", "click 3; shift+click 7" },
        { "shift-click again moves the end", "click 3; shift+click 7; shift+click 1" },
        { "ctrl-click adds and takes out", "click 2; ctrl+click 5; ctrl+click 8; ctrl+click 5" },
        { "ctrl-click on a selected line, then a one-pixel move",
            "click 2; ctrl+click 5; ctrl+press 5; ctrl+move 5+1; ctrl+release 5+1" },
        { "ctrl+shift-click adds a span", "click 2; ctrl+click 6; ctrl+shift+click 9" },
        { "shift-click after ctrl-clicks", "click 2; ctrl+click 6; shift+click 9" },
        { "drag down", "press 2; move 3; move 6; release 6" },
        { "drag down and back up", "press 7; move 12; move 9; release 9" },
        { "drag across the start", "press 7; move 9; move 4; release 4" },
        { "ctrl-drag down and back", "click 1; ctrl+press 7; ctrl+move 12; ctrl+move 9; ctrl+release 9" },
        { "ctrl-drag over selected lines",
            "click 5; shift+click 9; ctrl+press 3; ctrl+move 7; ctrl+release 7" },
        { "shift-drag", "click 2; shift+press 5; shift+move 8; shift+release 8" },
        { "press on a selected line without moving",
            "click 2; shift+click 6; press 4; release 4" },
        { "press on a selected line, one pixel move",
            "click 2; shift+click 6; press 4; move 4+1; release 4+1" },
        { "press on a selected line, drag away",
            "click 2; shift+click 6; press 4; move 8; release 8" },
        { "press, then a tiny move within the line", "press 3; move 3+2; release 3+2" },
        { "press on a selected line, moves within it",
            "click 2; shift+click 6; press 4; move 4+3; move 4-5; release 4-5" },
        { "press on a selected line, over the drag distance and back",
            "click 2; shift+click 6; press 4; move 5; move 4; release 4" },
        { "press on a selected line, release on the next",
            "click 2; shift+click 6; press 4; release 5" },
        { "ctrl-press on a selected line, drag", "click 2; shift+click 6; ctrl+press 4; ctrl+move 8; ctrl+release 8" },
        { "ctrl-press on an unselected line, drag back over selected",
            "click 5; shift+click 9; ctrl+press 11; ctrl+move 6; ctrl+release 6" },
        { "drag up past the top line in sight", "click 20; press 10; move 0-30; move 0-30; release 0-30" },
        { "keys down and up", "click 3; key Down; key Down; key Up" },
        { "shift+keys extend", "click 3; shift+key Down; shift+key Down; shift+key Up" },
        { "shift+keys across the anchor", "click 5; shift+key Down; shift+key Up; shift+key Up; shift+key Up" },
        { "ctrl+keys move only the current line", "click 3; ctrl+key Down; ctrl+key Down" },
        { "ctrl+space toggles the current line",
            "click 3; ctrl+key Down; ctrl+key Down; ctrl+key Space" },
        { "ctrl+space twice", "click 3; ctrl+key Space; ctrl+key Space" },
        { "space selects the current line", "click 3; ctrl+key Down; key Space" },
        { "ctrl+shift+keys add a span", "click 3; ctrl+key Down; ctrl+key Down; ctrl+shift+key Down" },
        { "shift+key after ctrl-click", "click 3; ctrl+click 8; shift+key Down" },
        { "shift+key after ctrl+keys", "click 3; ctrl+key Down; ctrl+key Down; shift+key Down" },
        { "page down and shift+end", "click 1; key PageDown; shift+key End" },
        { "home and shift+page down", "click 50; key Home; shift+key PageDown" },
        { "ctrl+a, then ctrl-click", "click 3; ctrl+key A; ctrl+click 4" },
        { "ctrl+a, then a click", "click 3; ctrl+key A; click 4" },
        { "shift-click after keys", "click 3; key Down; key Down; shift+click 1" },
        { "shift+key after a drag", "press 2; move 5; release 5; shift+key Down" },
        { "shift-click after a drag", "press 2; move 5; release 5; shift+click 9" },
    };
    for (const auto &[name, sequence] : sequences)
        QTest::newRow(name) << QString::fromLatin1(sequence);
}

void TestSelection::sameAsQListView()
{
    QFETCH(QString, sequence);
    const QList<Step> steps = parse(sequence);

    NumberList list;
    list.lines()->appendRun(100, { 1, 6 }, [] { return 1; });
    QStringListModel rows;
    QStringList texts;
    for (int row = 0; row < 100; ++row)
        texts << list.lines()->lineAt(row);
    rows.setStringList(texts);
    QListView reference;
    reference.setModel(&rows);
    reference.setSelectionMode(QAbstractItemView::ExtendedSelection);
    reference.setEditTriggers(QAbstractItemView::NoEditTriggers);
    reference.setUniformItemSizes(true);
    for (QAbstractItemView *view : { static_cast<QAbstractItemView *>(&list),
             static_cast<QAbstractItemView *>(&reference) }) {
        view->resize(130, 230);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->setFocus();
    }
    QCOMPARE(list.visualRect(list.model()->index(0, 0)).height(),
        reference.visualRect(rows.index(0, 0)).height());

    run(&reference, steps);
    run(&list, steps);
    QCOMPARE(state(&list), state(&reference));
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
