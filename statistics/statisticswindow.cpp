// SPDX-License-Identifier: GPL-3.0-or-later
#include "statisticswindow.h"

#include "chartfile.h"
#include "copyabletableview.h"
#include "eventtrap.h"
#include "frequencychart.h"
#include "frequencymodel.h"
#include "helpwindow.h"
#include "historychart.h"
#include "keyfiguremodel.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "pageheader.h"
#include "printpreview.h"
#include "urn.h"
#include "windowplacement.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <iterator>
#include <memory>
#include <utility>

namespace {

// How long after a change the window shows it; see setRefreshDelayForTesting.
int refreshDelay = 50;

// For sums of dice, which sums the test joined, and the classes and degrees of freedom that
// follow: " Zusammengefasst für den Test: 2–3, 11–12; 9 Klassen, 8 Freiheitsgrade."
QString joinedClasses(const FrequencyTable &table)
{
    const std::vector<FrequencyTable::TestClass> &classes = table.joinedClasses();
    if (classes.empty() || !table.test())
        return {};
    QStringList joined;
    for (const FrequencyTable::TestClass &joinedClass : classes)
        if (joinedClass.lowest != joinedClass.highest)
            joined << QStringLiteral("%1–%2").arg(joinedClass.lowest).arg(joinedClass.highest);
    const int freedom = table.test()->degreesOfFreedom;
    const QString counts = QStringLiteral("%1 Klassen, %2 %3")
                               .arg(classes.size())
                               .arg(freedom)
                               .arg(freedom == 1 ? QStringLiteral("Freiheitsgrad")
                                                 : QStringLiteral("Freiheitsgrade"));
    if (joined.isEmpty())
        return QStringLiteral(" Jede Summe ist eine Klasse des Tests: %1.").arg(counts);
    return QStringLiteral(" Zusammengefasst für den Test: %1; %2.")
        .arg(joined.join(QStringLiteral(", ")), counts);
}

QString sentence(const FrequencyTable &table)
{
    const bool runs = table.kind() == FrequencyTable::Kind::RunLengths;
    switch (table.verdict()) {
    case FrequencyTable::Verdict::TooFewLines:
        return runs ? QStringLiteral("Für den Test sind mindestens 2 Durchläufe nötig.")
                    : QStringLiteral("Für den Test sind mindestens 2 Zeilen nötig.");
    case FrequencyTable::Verdict::TooFewExpected:
        return runs ? QStringLiteral("Für den Test sind es noch zu wenige Durchläufe: Jede Länge "
                                     "muss mindestens 5-mal zu erwarten sein.")
                    : QStringLiteral("Für den Test sind es noch zu wenige Zeilen: Jede Zahl muss "
                                     "mindestens 5-mal zu erwarten sein.");
    case FrequencyTable::Verdict::SeveralDice:
        return QStringLiteral("Der Test braucht Durchläufe mit derselben Zahl von Würfeln je "
                              "Zeile, diese Liste hat verschiedene.");
    case FrequencyTable::Verdict::TooFewClasses:
        return QStringLiteral("Für den Test sind es noch zu wenige Zeilen: Auch wenn benachbarte "
                              "Summen zusammengefasst werden, bleiben keine zwei Klassen, die "
                              "mindestens 5-mal zu erwarten sind.");
    case FrequencyTable::Verdict::SeveralRanges:
        return QStringLiteral("Der Test braucht Durchläufe mit denselben Grenzen a und b, diese "
                              "Liste hat verschiedene.");
    case FrequencyTable::Verdict::WithoutRepetition:
        return QStringLiteral("Der Test setzt voneinander unabhängige Ziehungen voraus; Zahlen "
                              "ohne Wiederholung sind das nicht, daher entfällt er.");
    case FrequencyTable::Verdict::OneNumber:
        return QStringLiteral("Zwischen a und b liegt nur eine Zahl, es gibt nichts zu testen.");
    case FrequencyTable::Verdict::Applies:
        break;
    }
    const double p = table.test()->pValue;
    const QString classes = joinedClasses(table);
    if (p >= 0.05)
        return QStringLiteral("Die Abweichungen sind mit Zufall gut vereinbar.") + classes;
    if (p >= 0.01)
        return QStringLiteral("Die Abweichungen sind auffällig: Bei fairem Zufall käme eine so "
                              "große Abweichung nur in weniger als 5 % der Fälle vor.")
            + classes;
    return QStringLiteral("Die Abweichungen sind sehr auffällig: Bei fairem Zufall käme eine so "
                          "große Abweichung in weniger als 1 % der Fälle vor, die Zahlen sind "
                          "wahrscheinlich nicht fair.")
        + classes;
}

// A new layout in outer, which owns it from the start: one built first and added afterwards would
// be lost, with all its items, when building it ran out of memory.
template<class Layout> Layout *nestedIn(QBoxLayout *outer, int stretch = 0)
{
    auto nested = std::make_unique<Layout>();
    outer->addLayout(nested.get(), stretch);
    return nested.release();
}

CopyableTableView *tableView(QAbstractItemModel *model, const QString &name, QWidget *parent)
{
    auto *view = new CopyableTableView(parent);
    view->setModel(model);
    view->setAccessibleName(name);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as from a list: the arrows move between the cells.
    view->setTabKeyNavigation(false);
    return view;
}

} // namespace

StatisticsWindow::StatisticsWindow(NumberList *list, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , list(list)
    , kind(list->lines()->countedKind())
    , fallback(list->lines()->fixedRange())
    , keyFigures(new KeyFigureModel(kind == FrequencyTable::Kind::RunLengths, this))
    , frequencies(new FrequencyModel(this))
    , keyFigureView(tableView(keyFigures, QStringLiteral("Kennzahlen"), this))
    , frequencyView(tableView(frequencies, QStringLiteral("Häufigkeiten"), this))
    , verdict(new QLabel(this))
    , seed(new QLabel(this))
    , urn(new QLabel(this))
    , chart(new FrequencyChart(this))
    , history(kind == FrequencyTable::Kind::RunLengths ? ShareHistory::Measure::MeanRunLength
                                                       : ShareHistory::Measure::Shares)
    , historyChart(new HistoryChart(this))
    , historyNote(new QLabel(this))
    , charts(new QTabWidget(this))
    , saveChart(new QPushButton(QStringLiteral("Diagramm speichern…"), this))
{
    setWindowTitle(QStringLiteral("Statistik – ") + list->caption());
    // The sentences shown are what a screen reader reads as the labels' names (Qt names a label
    // after its text); what they are says their description. Tab reaches them, so that a screen
    // reader reads them there, and their text can be selected and copied.
    verdict->setWordWrap(true);
    verdict->setObjectName(QStringLiteral("bewertung"));
    verdict->setAccessibleDescription(QStringLiteral("Bewertung"));
    seed->setObjectName(QStringLiteral("startwert"));
    seed->setAccessibleDescription(QStringLiteral("Startwert"));
    urn->setObjectName(QStringLiteral("urne"));
    urn->setAccessibleDescription(QStringLiteral("Urne"));
    for (QLabel *label : { verdict, urn, seed, historyNote }) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
    }
    showSeeds();
    // A new seed shows at once, as does the emptied list's; a click changes no seed the window
    // shows until the list's lines are counted.
    connect(list->lines(), &NumberListModel::seedsChanged, this,
        [this] { EventTrap::run(this, [this] { showSeeds(); }); });
    connect(list->lines(), &NumberListModel::urnFilled, this,
        [this] { EventTrap::run(this, [this] { showUrn(); }); });
    // Sums of dice bring three rows more. Where the screen is too low for all of them (a
    // projector, a large scale), the table scrolls, so that the buttons below stay in the window.
    const int diceRows = list->lines()->drawKind() == DrawKind::Wuerfelzahlen ? 3 : 0;
    const int header = keyFigureView->horizontalHeader()->sizeHint().height();
    const int row = keyFigureView->verticalHeader()->defaultSectionSize();
    keyFigureView->setPreferredHeight(header + (keyFigures->rowCount() + diceRows) * row + 4);
    keyFigureView->setMinimumHeight(header + 3 * row + 4);
    frequencyView->setMinimumHeight(header + 2 * row + 4);
    keyFigureView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    auto *layout = new QHBoxLayout(this);
    auto *figures = nestedIn<QVBoxLayout>(layout, 1);
    figures->addWidget(keyFigureView);
    figures->addWidget(verdict);
    figures->addWidget(urn);
    figures->addWidget(frequencyView, 1);
    figures->addWidget(seed);
    // Under the figures: "Drucken…", the print preview of the window's contents, and "Hilfe", the
    // handbook's page on the statistics.
    auto *printButton = new QPushButton(QStringLiteral("Drucken…"), this);
    printButton->setObjectName(QStringLiteral("drucken"));
    connect(printButton, &QPushButton::clicked, this,
        [this, printButton] { EventTrap::run(printButton, [this] { print(); }); });
    auto *helpButton = new QPushButton(QStringLiteral("Hilfe"), this);
    helpButton->setObjectName(QStringLiteral("hilfe"));
    helpButton->setToolTip(QStringLiteral("Was die Zahlen bedeuten, im Handbuch"));
    connect(helpButton, &QPushButton::clicked, this,
        [this] { EventTrap::run(this, [] { HelpWindow::open(Handbook::Topic::Statistics); }); });
    auto *buttons = nestedIn<QHBoxLayout>(figures);
    buttons->addWidget(printButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);

    // The two charts on tabs, the "Verlauf" with a word on what its band means, and the button
    // that saves the chart shown.
    historyNote->setWordWrap(true);
    historyNote->setObjectName(QStringLiteral("hinweisZumVerlauf"));
    historyNote->setAccessibleDescription(QStringLiteral("Hinweis zum Verlauf"));
    historyNote->hide();
    connect(historyChart, &HistoryChart::bandMoved, this,
        [this] { EventTrap::run(this, [this] { showHistoryNote(); }); });
    auto *historyPage = new QWidget(charts);
    auto *historyLayout = new QVBoxLayout(historyPage);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    historyLayout->addWidget(historyChart, 1);
    historyLayout->addWidget(historyNote);
    charts->addTab(chart, QStringLiteral("Häufigkeiten"));
    charts->addTab(historyPage, QStringLiteral("Verlauf"));
    // The Verlauf counts the list only while its tab is shown: opening the window and clicks with
    // the figures in front cost nothing for it. Shown, it counts the list afresh.
    connect(charts, &QTabWidget::currentChanged, this, [this] {
        EventTrap::run(this, [this] {
            if (!showsHistory())
                return;
            history.recount(this->list->lines()->store());
            showHistory();
        });
    });
    saveChart->setAccessibleName(saveChart->text());
    // Drawing a chart at twice the screen's resolution can run out of memory; the trap reports
    // that.
    connect(saveChart, &QPushButton::clicked, this, [this] {
        EventTrap::run(saveChart, [this] {
            const QString name = this->list->caption()
                + (charts->currentIndex() == 0 ? QStringLiteral(" – Häufigkeiten")
                                               : QStringLiteral(" – Verlauf"));
            ChartFile::saveAs(this, shownChart(), name);
        });
    });
    auto *chartColumn = nestedIn<QVBoxLayout>(layout, 1);
    chartColumn->addWidget(charts, 1);
    chartColumn->addWidget(saveChart, 0, Qt::AlignRight);
    // Tab goes down the figures as they are shown, then to the charts.
    QWidget *const order[]
        = { keyFigureView, verdict, urn, frequencyView, seed, printButton, charts, saveChart };
    for (std::size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);
    resize(1000, 640);
    WindowPlacement::keepWhole(this, WindowPlacement::Size::FitScreen);

    // A change is shown once the list has painted it: counting a click's run and painting the
    // figures come after the click, not within it.
    pending.setSingleShot(true);
    pending.setInterval(refreshDelay);
    connect(&pending, &QTimer::timeout, this, &StatisticsWindow::refresh);
    const auto later = [this] {
        if (!pending.isActive())
            pending.start();
    };
    connect(list->lines(), &QAbstractItemModel::rowsInserted, this,
        [this, later] { EventTrap::run(this, later); });
    connect(list->lines(), &QAbstractItemModel::modelReset, this, [this, later] {
        EventTrap::run(this, [this, later] {
            emptied = true;
            showSeeds();
            later();
        });
    });
    // Within the opening: a count that fails opens no window.
    count();
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::setRefreshDelayForTesting(int milliseconds)
{
    refreshDelay = milliseconds;
}

namespace {

// What was assumed of runs read from files that name no range: one sentence for each stretch of
// runs given the same range, as "Die Grenzen von Lauf 1–3 sind angenommen (Felder a und b): 1
// bis 6.", and of runs of sums whose dice their numbers gave, as "Die Würfel von Lauf 2 sind
// angenommen (aus den Zahlen): 10 Würfel je Zeile, 10 bis 60."
// Calls say(first, last) for each stretch of runs, first to last, that assumed holds for, all
// alike as same tells.
template<class Assumed, class Same, class Say>
void forEachStretch(std::span<const LineStore::Run> runs, Assumed assumed, Same same, Say say)
{
    for (std::size_t first = 0; first < runs.size();) {
        if (!assumed(runs[first])) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (
            last + 1 < runs.size() && assumed(runs[last + 1]) && same(runs[first], runs[last + 1]))
            ++last;
        say(first, last);
        first = last + 1;
    }
}

// "Lauf 2" or "Lauf 1–3", counted from 1.
QString runsNamed(std::size_t first, std::size_t last)
{
    return first == last ? QStringLiteral("Lauf %1").arg(first + 1)
                         : QStringLiteral("Lauf %1–%2").arg(first + 1).arg(last + 1);
}

QString assumptions(const LineStore &store)
{
    using Run = LineStore::Run;
    QStringList sentences;
    const std::span<const Run> runs = store.runs();
    forEachStretch(
        runs, [](const Run &run) { return run.rangeAssumed; },
        [](const Run &a, const Run &b) { return a.range == b.range; },
        [&](std::size_t first, std::size_t last) {
            sentences << QStringLiteral("Die Grenzen von %1 sind angenommen (Felder a und b): %2 "
                                        "bis %3.")
                             .arg(runsNamed(first, last))
                             .arg(runs[first].range.lowest)
                             .arg(runs[first].range.highest);
        });
    // Runs of sums whose file named no dice: what their numbers were taken to sum.
    forEachStretch(
        runs, [](const Run &run) { return run.diceAssumed; },
        [](const Run &a, const Run &b) { return a.dice == b.dice; },
        [&](std::size_t first, std::size_t last) {
            sentences << QStringLiteral("Die Würfel von %1 sind angenommen (aus den Zahlen): %2 "
                                        "Würfel je Zeile, %3 bis %4.")
                             .arg(runsNamed(first, last))
                             .arg(runs[first].dice)
                             .arg(runs[first].range.lowest)
                             .arg(runs[first].range.highest);
        });
    return sentences.join(u' ');
}

} // namespace

void StatisticsWindow::showSeeds()
{
    const LineStore &store = list->lines()->store();
    QString text = PageHeader::seedText(
        store.seedStarts(true), QStringLiteral("Startwert des Zufallsgenerators: %1"));
    const QString assumed = assumptions(store);
    if (!assumed.isEmpty())
        text += u'\n' + assumed;
    seed->setText(text);
    showUrn();
}

void StatisticsWindow::showUrn()
{
    const LineStore &store = list->lines()->store();
    const Urn drawnFrom(store);
    const bool open = drawnFrom.isOpen() && !store.urnFilledSinceLastRun();
    urn->setText(open ? QString::fromStdString(drawnFrom.leftText()) : QString());
    urn->setVisible(open);
}

bool StatisticsWindow::showsHistory() const
{
    return charts->currentIndex() == 1;
}

QChartView *StatisticsWindow::shownChart() const
{
    return charts->currentIndex() == 0 ? static_cast<QChartView *>(chart) : historyChart;
}

StatisticsPrinter StatisticsWindow::printout() const
{
    return StatisticsPrinter(
        windowTitle(), *keyFigures, verdict->text(), seed->text(), *chart, *frequencies);
}

void StatisticsWindow::print()
{
    const StatisticsPrinter pages = printout();
    const PrintPreview::Document document {
        [&pages](QPrinter &printer) { return pages.pageCount(printer); },
        [&pages](QPrinter &printer) { pages.print(printer, printer.fromPage(), printer.toPage()); },
    };
    PrintPreview::show(document, windowTitle(), this);
}

void StatisticsWindow::refresh()
{
    // A refresh runs on a timer, outside any click: a failure (out of memory at the row limit)
    // is shown like any click's, and the lists stay as they are.
    EventTrap::run(nullptr, [this] { count(); });
}

void StatisticsWindow::count()
{
    // Counted afresh next time, unless this count gets through.
    const bool afresh = std::exchange(emptied, true);
    if (afresh)
        statistics.recount(list->lines()->store());
    else
        statistics.update(list->lines()->store());
    if (showsHistory()) {
        if (afresh)
            history.recount(list->lines()->store());
        else
            history.update(list->lines()->store());
    }
    const auto table = std::make_shared<const FrequencyTable>(statistics, kind, fallback);
    emptied = false;
    showSeeds();
    keyFigures->setFigures(statistics, *table);
    frequencies->setTable(table);
    verdict->setText(
        table->verdict() == FrequencyTable::Verdict::WithoutRepetition && statistics.anyFromUrn()
            ? QStringLiteral("Der Test setzt voneinander unabhängige Ziehungen voraus; Lose "
                             "ohne Zurücklegen sind das nicht, daher entfällt er.")
            : sentence(*table));
    chart->setTable(*table, *frequencies);
    if (showsHistory())
        showHistory();
}

void StatisticsWindow::showHistory()
{
    // Draws without repetition are not independent: a binomial band says nothing about them.
    const bool withBand = !statistics.anyWithoutRepetition();
    historyChart->setHistory(history, withBand);
    showHistoryNote();
}

void StatisticsWindow::showHistoryNote()
{
    // What the dashed lines and the band are, told once here rather than in the legend for each.
    QString text = historyChart->key();
    if (statistics.anyWithoutRepetition())
        text += u' '
            + (statistics.anyFromUrn()
                    ? QStringLiteral("Ohne Zurücklegen gezogene Lose sind nicht voneinander "
                                     "unabhängig, daher fehlt das 95-%-Band: Es gilt nur für "
                                     "unabhängige Ziehungen. Ihre Anteile nähern sich dem fairen "
                                     "Anteil trotzdem, sogar schneller als bei unabhängigen "
                                     "Ziehungen.")
                    : QStringLiteral("Ohne Wiederholung gezogene Zahlen sind nicht voneinander "
                                     "unabhängig, daher fehlt das 95-%-Band: Es gilt nur für "
                                     "unabhängige Ziehungen. Ihre Anteile nähern sich dem fairen "
                                     "Anteil trotzdem, sogar schneller als bei unabhängigen "
                                     "Ziehungen."));
    text = text.trimmed();
    historyNote->setText(text);
    historyNote->setVisible(!text.isEmpty());
}
