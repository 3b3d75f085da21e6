// SPDX-License-Identifier: GPL-3.0-or-later
#include "listselection.h"
#include "numberlist.h"
#include "numberlistmodel.h"

#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QRegularExpression>
#include <QTest>

#include <random>

namespace {

// One step of a sequence, written as "[mods+]action[ argument]":
// - click 5, rclick 5 (the right button), dclick 5 (a double click: press, release, the double
//   click, release), press 5, release 5, move 7+1, move 7-3, move -2 (a row's centre, dy pixels
//   below or above it; a row may lie above the first line or past the last; mouse moves carry
//   the left button); click below (just below the last line, or the top of an empty list);
// - key Down, key PageDown, key Space, key A (any Qt::Key_ name without its prefix);
// - clear (all lines removed), append 20 (lines added at the end), current 5 (the program
//   makes a line current), select 5 and unselect 5 (a screen reader selects a line or takes it
//   out of the selection);
// - mods: shift, ctrl, or both (ctrl+shift).
struct Step
{
    QString action;
    Qt::KeyboardModifiers modifiers;
    int row = 0;
    int dy = 0;
    int key = 0;
    bool below = false;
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
            step.modifiers
                |= modifier == QLatin1String("shift") ? Qt::ShiftModifier : Qt::ControlModifier;
        const QString argument = words.value(1);
        if (step.action == QLatin1String("key")) {
            bool known = false;
            const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
            step.key = keys.keyToValue(("Key_" + argument).toLatin1().constData(), &known);
            Q_ASSERT(known);
        } else if (argument == QLatin1String("below")) {
            step.below = true;
        } else {
            const qsizetype sign = argument.indexOf(QRegularExpression(QStringLiteral("[+-]")), 1);
            step.row = argument.left(sign).toInt();
            step.dy = sign < 0 ? 0 : argument.mid(sign).toInt();
        }
        steps << step;
    }
    return steps;
}

// The rows of the reference list: as many as the list under test has, with the same texts.
class ReferenceModel : public QAbstractListModel
{
public:
    explicit ReferenceModel(const NumberListModel *lines)
        : lines(lines)
    { }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : rows;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return lines->lineAt(index.row());
    }
    void clear()
    {
        beginResetModel();
        rows = 0;
        endResetModel();
    }
    void append(int count)
    {
        beginInsertRows({}, rows, rows + count - 1);
        rows += count;
        endInsertRows();
    }

private:
    const NumberListModel *lines;
    int rows = 0;
};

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

// A plain QListView. The test runs no event loop, so the timer with which the view scrolls
// while a drag is at an edge never fires and never stops itself once the button is up; while it
// runs the view does not scroll to its current row. The test stops it after every step, as the
// timer would.
class ReferenceView : public QListView
{
public:
    using QAbstractItemView::stopAutoScroll;
};

// A list and a plain QListView side by side, of the same size and font, with the same lines,
// driven by the same steps.
class SideBySide
{
public:
    explicit SideBySide(QWidget *window)
        : list(new NumberList(window))
        , rows(list->lines())
        , reference(new ReferenceView)
    {
        reference->setParent(window);
        reference->setModel(&rows);
        reference->setSelectionMode(QAbstractItemView::ExtendedSelection);
        reference->setEditTriggers(QAbstractItemView::NoEditTriggers);
        reference->setUniformItemSizes(true);
        int left = 0;
        for (QAbstractItemView *view : views()) {
            view->setGeometry(left, 0, 130, 230);
            view->show();
            left += 140;
        }
    }
    ~SideBySide()
    {
        delete reference;
        delete list;
    }

    QList<QAbstractItemView *> views() const { return { reference, list }; }
    NumberList *numberList() const { return list; }
    QListView *listView() const { return reference; }

    void perform(const Step &step)
    {
        // QListView lays its rows out again when the event loop next runs, which the test
        // does not run: it is done at once, as it would be before the user's next step.
        if (step.action == QLatin1String("clear")) {
            list->lines()->clear();
            rows.clear();
            reference->doItemsLayout();
        } else if (step.action == QLatin1String("append")) {
            list->lines()->appendRun(step.row, { 1, 6 }, [] { return 1; });
            rows.append(step.row);
            reference->doItemsLayout();
        } else if (step.action == QLatin1String("current")) {
            for (QAbstractItemView *view : views())
                view->setCurrentIndex(view->model()->index(step.row, 0));
        } else if (step.action == QLatin1String("select")
            || step.action == QLatin1String("unselect")) {
            for (QAbstractItemView *view : views()) {
                QAccessibleTableInterface *table
                    = QAccessible::queryAccessibleInterface(view)->tableInterface();
                if (step.action == QLatin1String("select"))
                    table->selectRow(step.row);
                else
                    table->unselectRow(step.row);
            }
        } else {
            for (QAbstractItemView *view : views())
                perform(view, step);
            reference->stopAutoScroll();
        }
    }

    bool same(QString *difference) const
    {
        const QString ours = state(list);
        const QString theirs = state(reference);
        *difference = QStringLiteral("list: %1; QListView: %2").arg(ours, theirs);
        return ours == theirs;
    }

private:
    static void perform(QAbstractItemView *view, const Step &step)
    {
        QWidget *viewport = view->viewport();
        if (step.action == QLatin1String("key")) {
            QTest::keyClick(view, Qt::Key(step.key), step.modifiers);
            return;
        }
        const int count = view->model()->rowCount();
        const QModelIndex index = view->model()->index(step.row, 0);
        if (step.action != QLatin1String("move"))
            view->scrollTo(step.below ? view->model()->index(count - 1, 0) : index);
        const int height = view->visualRect(view->model()->index(0, 0)).height();
        int y;
        if (step.below)
            y = count == 0 ? 2 : view->visualRect(view->model()->index(count - 1, 0)).bottom() + 3;
        else if (index.isValid())
            y = view->visualRect(index).center().y();
        else
            y = (count == 0 ? 0 : view->visualRect(view->model()->index(0, 0)).top())
                + step.row * std::max(height, 1) + height / 2;
        const QPoint at(5, y + step.dy);
        const Qt::MouseButton button
            = step.action == QLatin1String("rclick") ? Qt::RightButton : Qt::LeftButton;
        if (step.action == QLatin1String("click") || step.action == QLatin1String("rclick")) {
            QTest::mouseClick(viewport, button, step.modifiers, at);
        } else if (step.action == QLatin1String("dclick")) {
            QTest::mousePress(viewport, button, step.modifiers, at);
            QTest::mouseRelease(viewport, button, step.modifiers, at);
            QTest::mouseDClick(viewport, button, step.modifiers, at);
            QTest::mouseRelease(viewport, button, step.modifiers, at);
        } else if (step.action == QLatin1String("press")) {
            QTest::mousePress(viewport, button, step.modifiers, at);
        } else if (step.action == QLatin1String("release")) {
            QTest::mouseRelease(viewport, button, step.modifiers, at);
        } else {
            QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton,
                Qt::LeftButton, step.modifiers);
            QApplication::sendEvent(viewport, &move);
        }
    }

    NumberList *list;
    ReferenceModel rows;
    ReferenceView *reference;
};

// Random sequences of steps: keys, clicks and drags at any line, at the edges and off the
// lines, with every modifier, and lines cleared and appended in between.
class SequenceMaker
{
public:
    explicit SequenceMaker(std::uint32_t seed)
        : random(seed)
    { }

    QStringList make()
    {
        QStringList steps;
        lines = pick({ 0, 1, 2, 3, 5, 8, 11, 12, 13, 14, 20, 40, 100 });
        if (lines > 0)
            steps << QStringLiteral("append %1").arg(lines);
        const int length = between(4, 16);
        while (steps.size() < length)
            steps << next();
        return steps.join(u';').split(u';');
    }

private:
    int between(int low, int high) { return std::uniform_int_distribution(low, high)(random); }
    int pick(std::initializer_list<int> choices)
    {
        return choices.begin()[between(0, int(choices.size()) - 1)];
    }
    QString modifiers()
    {
        static const char *const prefixes[] = { "", "", "shift+", "ctrl+", "ctrl+shift+" };
        return QLatin1String(prefixes[between(0, 4)]);
    }
    // A line, most often at or near an edge of the list.
    int row()
    {
        if (lines == 0)
            return 0;
        switch (between(0, 5)) {
        case 0:
            return 0;
        case 1:
            return lines - 1;
        case 2:
            return std::min(lines - 1, between(0, 2));
        case 3:
            return std::max(0, lines - 1 - between(0, 2));
        default:
            return between(0, lines - 1);
        }
    }
    // A row for a drag to reach: on the lines, or a few rows before or past them.
    int reach() { return between(-3, lines + 3); }
    QString offset()
    {
        const int dy = between(0, 3) == 0 ? between(-12, 12) : 0;
        return dy == 0 ? QString() : QStringLiteral("%1%2").arg(dy > 0 ? "+" : "").arg(dy);
    }

    QString next()
    {
        static const char *const keys[]
            = { "Up", "Down", "Left", "Right", "PageUp", "PageDown", "Home", "End" };
        const int kind = between(0, 99);
        if (kind < 30)
            return modifiers() + QStringLiteral("key ") + QLatin1String(keys[between(0, 7)]);
        if (kind < 35)
            return modifiers() + QStringLiteral("key Space");
        if (kind < 39)
            return QStringLiteral("ctrl+key A");
        if (kind < 56)
            return modifiers() + QStringLiteral("click %1").arg(row());
        if (kind < 61)
            return modifiers() + QStringLiteral("rclick %1").arg(row());
        if (kind < 66)
            return modifiers() + QStringLiteral("dclick %1").arg(row());
        if (kind < 71)
            return modifiers() + QStringLiteral("click below");
        if (kind < 87) {
            // A drag: a press, moves that may change their modifiers, the release where the
            // last move was.
            const QString held = modifiers();
            QStringList drag { held + QStringLiteral("press %1").arg(row()) };
            QString at = QString::number(row());
            for (int moves = between(0, 4); moves > 0; --moves) {
                at = QString::number(reach()) + offset();
                drag << (between(0, 4) == 0 ? modifiers() : held) + QStringLiteral("move ") + at;
            }
            drag << held + QStringLiteral("release ") + at;
            return drag.join(QStringLiteral("; "));
        }
        if (kind < 89) {
            lines = 0;
            return QStringLiteral("clear");
        }
        if (kind < 91)
            return QStringLiteral("current %1").arg(row());
        if (kind < 94)
            return QStringLiteral("%1 %2").arg(between(0, 1) ? "select" : "unselect").arg(row());
        const int more = pick({ 1, 2, 5, 12, 30 });
        lines += more;
        return QStringLiteral("append %1").arg(more);
    }

    std::mt19937 random;
    int lines = 0;
};

std::uint32_t seedFromEnvironment(const char *name, std::uint32_t fallback)
{
    bool ok = false;
    const std::uint32_t value = qEnvironmentVariable(name).toUInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The lists select exactly as Qt's own list view does in its extended selection mode: the same
// sequences of keys and mouse actions on a list and on a plain QListView leave the same rows
// selected and the same row current after every step.
class TestSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsQListView_data();
    void sameAsQListView();
    void sameAsQListViewOnRandomSequences();
    void spansReachTheRowLimit();

private:
    QWidget window;
};

void TestSelection::initTestCase()
{
    window.resize(280, 240);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SideBySide views(&window);
    views.perform(parse(QStringLiteral("append 1")).first());
    QCOMPARE(views.numberList()->visualRect(views.numberList()->model()->index(0, 0)).height(),
        views.listView()->visualRect(views.listView()->model()->index(0, 0)).height());
}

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
        { "ctrl-drag down and back",
            "click 1; ctrl+press 7; ctrl+move 12; ctrl+move 9; ctrl+release 9" },
        { "ctrl-drag over selected lines",
            "click 5; shift+click 9; ctrl+press 3; ctrl+move 7; ctrl+release 7" },
        { "shift-drag", "click 2; shift+press 5; shift+move 8; shift+release 8" },
        { "press on a selected line without moving", "click 2; shift+click 6; press 4; release 4" },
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
        { "ctrl-press on a selected line, drag",
            "click 2; shift+click 6; ctrl+press 4; ctrl+move 8; ctrl+release 8" },
        { "ctrl-press on an unselected line, drag back over selected",
            "click 5; shift+click 9; ctrl+press 11; ctrl+move 6; ctrl+release 6" },
        { "drag up past the top line in sight",
            "click 20; press 10; move 0-30; move 0-30; release 0-30" },
        { "keys down and up", "click 3; key Down; key Down; key Up" },
        { "shift+keys extend", "click 3; shift+key Down; shift+key Down; shift+key Up" },
        { "shift+keys across the anchor",
            "click 5; shift+key Down; shift+key Up; shift+key Up; shift+key Up" },
        { "ctrl+keys move only the current line", "click 3; ctrl+key Down; ctrl+key Down" },
        { "ctrl+space toggles the current line",
            "click 3; ctrl+key Down; ctrl+key Down; ctrl+key Space" },
        { "ctrl+space twice", "click 3; ctrl+key Space; ctrl+key Space" },
        { "space selects the current line", "click 3; ctrl+key Down; key Space" },
        { "ctrl+shift+keys add a span",
            "click 3; ctrl+key Down; ctrl+key Down; ctrl+shift+key Down" },
        { "shift+key after ctrl-click", "click 3; ctrl+click 8; shift+key Down" },
        { "shift+key after ctrl+keys", "click 3; ctrl+key Down; ctrl+key Down; shift+key Down" },
        { "page down and shift+end", "click 1; key PageDown; shift+key End" },
        { "home and shift+page down", "click 50; key Home; shift+key PageDown" },
        { "ctrl+a, then ctrl-click", "click 3; ctrl+key A; ctrl+click 4" },
        { "ctrl+a, then a click", "click 3; ctrl+key A; click 4" },
        { "shift-click after keys", "click 3; key Down; key Down; shift+click 1" },
        { "shift+key after a drag", "press 2; move 5; release 5; shift+key Down" },
        { "shift-click after a drag", "press 2; move 5; release 5; shift+click 9" },
        { "down on the last line keeps the selection", "click 95; shift+click 99; key Down" },
        { "up on the first line keeps the selection", "click 4; shift+click 0; key Up" },
        { "home on the first line keeps the selection", "click 4; shift+click 0; key Home" },
        { "page up on the first line keeps the selection", "click 4; shift+click 0; key PageUp" },
        { "page down on the last line keeps the selection",
            "click 95; shift+click 99; key PageDown" },
        { "end on the last line keeps the selection", "click 95; shift+click 99; key End" },
        { "ctrl+down on the last line keeps the anchor",
            "click 95; shift+click 99; ctrl+key Down; shift+click 97" },
        { "up after ctrl+home on the first line", "click 0; ctrl+click 3; ctrl+key Home; key Up" },
        { "shift-click after ctrl+a", "click 3; ctrl+key A; shift+click 8" },
        { "shift+down after ctrl+a", "click 3; ctrl+key A; shift+key Down" },
        { "shift+up after ctrl+a", "click 3; ctrl+key A; shift+key Up" },
        { "ctrl+shift-click after ctrl+a", "click 3; ctrl+key A; ctrl+shift+click 8" },
        { "shift+down after clearing", "click 5; clear; append 100; shift+key Down" },
        { "shift-click after clearing", "click 5; clear; append 100; shift+click 8" },
        { "shift-click after a click below the last line",
            "clear; append 5; click 1; shift+click 3; click below; shift+click 0" },
        { "ctrl+double-click", "click 1; ctrl+dclick 4" },
    };
    for (const auto &[name, sequence] : sequences)
        QTest::newRow(name) << QString::fromLatin1(sequence);
}

void TestSelection::sameAsQListView()
{
    QFETCH(QString, sequence);
    SideBySide views(&window);
    views.perform(parse(QStringLiteral("append 100")).first());
    const QStringList steps = sequence.split(u';');
    for (qsizetype done = 0; done < steps.size(); ++done) {
        views.perform(parse(steps[done]).first());
        QString difference;
        QVERIFY2(views.same(&difference),
            qPrintable(QStringLiteral("after %1: %2")
                           .arg(steps.first(done + 1).join(u';').trimmed(), difference)));
    }
}

// Sequences that nobody wrote down: each is made from its own seed, which a failure names, so
// that TRIMBALO_SELECTION_SEED replays it first. TRIMBALO_SELECTION_SEQUENCES sets how many run.
void TestSelection::sameAsQListViewOnRandomSequences()
{
#ifdef TRIMBALO_SANITIZE
    const std::uint32_t defaultCount = 1'000;
#else
    const std::uint32_t defaultCount = 10'000;
#endif
    const std::uint32_t firstSeed = seedFromEnvironment("TRIMBALO_SELECTION_SEED", 20261217);
    const std::uint32_t count = seedFromEnvironment("TRIMBALO_SELECTION_SEQUENCES", defaultCount);
    for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t seed = firstSeed + k;
        const QStringList steps = SequenceMaker(seed).make();
        SideBySide views(&window);
        QStringList done;
        for (const QString &text : steps) {
            views.perform(parse(text).first());
            done << text.trimmed();
            QString difference;
            if (!views.same(&difference))
                QFAIL(qPrintable(QStringLiteral("seed %1: %2\n  %3")
                                     .arg(seed)
                                     .arg(done.join(QStringLiteral("; ")), difference)));
        }
    }
}

// The selection alone, on as many lines as a list can hold: far rows are reached in 64-bit
// pixels and held as spans, whatever lies between them.
void TestSelection::spansReachTheRowLimit()
{
    using Span = ListSelection::Span;
    using Spans = std::vector<Span>;
    const int last = std::numeric_limits<int>::max() - 1;
    const int height = 23;
    const auto y = [&](int row) { return std::int64_t(row) * height + height / 2; };
    ListSelection selection;
    selection.setRowHeight(height);
    selection.append(last + 1);

    selection.press(y(last), Qt::LeftButton, {}, last - 10);
    selection.release(y(last), Qt::LeftButton, {});
    QCOMPARE(selection.spans(), Spans({ { last, last } }));
    selection.moveTo(0, Qt::ShiftModifier);
    QCOMPARE(selection.spans(), Spans({ { 0, last } }));
    QCOMPARE(selection.current(), 0);

    selection.press(y(1'000'000'000), Qt::LeftButton, Qt::ControlModifier, 999'999'990);
    selection.release(y(1'000'000'000), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(selection.spans(), Spans({ { 0, 999'999'999 }, { 1'000'000'001, last } }));
    selection.moveTo(last, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(selection.spans(), Spans({ { 0, 999'999'999 }, { 1'000'000'001, last } }));
    QCOMPARE(selection.current(), last);

    // A drag from the last line up to the first one, and a Ctrl-drag that takes lines out.
    selection.press(y(last), Qt::LeftButton, {}, last - 10);
    selection.move(y(0), {});
    QCOMPARE(selection.spans(), Spans({ { 0, last } }));
    selection.release(y(0), Qt::LeftButton, {});
    selection.press(y(5), Qt::LeftButton, Qt::ControlModifier, 0);
    selection.move(y(last - 1), Qt::ControlModifier);
    selection.release(y(last - 1), Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(selection.spans(), Spans({ { 0, 4 }, { last, last } }));
    QVERIFY(selection.isSelected(last));
    QVERIFY(!selection.isSelected(last - 1));

    selection.clear();
    QCOMPARE(selection.spans(), Spans());
    QCOMPARE(selection.current(), -1);
}

QTEST_MAIN(TestSelection)
#include "tst_selection.moc"
