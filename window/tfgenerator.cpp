// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfgenerator.h"

#include "ui_tfgenerator.h"

#include "closeglyph.h"
#include "drawrules.h"
#include "etoofewnumberserror.h"
#include "eventtrap.h"
#include "listtools.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "random.h"
#include "seeddialog.h"
#include "strtoint.h"

#include <QAction>
#include <QIcon>

namespace {

// The statistics window of a list is named after the list, with this in front.
const QString statisticsPrefix = QStringLiteral("Statistik_");

std::uint16_t readWord(const QLineEdit *field)
{
    return StrToWord(field->text().toStdString());
}

} // namespace

Tfgenerator::Tfgenerator(QWidget *parent)
    : QWidget(parent)
{
    Ui::Tfgenerator layout;
    layout.setupUi(this);
    BitBtn1 = layout.BitBtn1;
    b_von0bis10 = layout.b_von0bis10;
    b_wuerfelzahlen = layout.b_wuerfelzahlen;
    b_nurdreistellig = layout.b_nurdreistellig;
    b_vonabisb = layout.b_vonabisb;
    b_solangebis6 = layout.b_solangebis6;
    b_loeschen = layout.b_loeschen;
    e_a = layout.e_a;
    e_b = layout.e_b;
    e_anzahl = layout.e_anzahl;
    Label1 = layout.Label1;
    Label2 = layout.Label2;
    ListBox1 = layout.ListBox1;
    ListBox2 = layout.ListBox2;
    ListBox3 = layout.ListBox3;
    ListBox4 = layout.ListBox4;
    ListBox5 = layout.ListBox5;

    // The designed place on screen; uic only applies the size of a top-level window.
    move(448, 228);
    // Both labels are in Arial of 19 pixels, the first in blue. Font and palette are set rather
    // than a style sheet: a style sheet brings Qt's style sheet style to every label it touches,
    // and parsing it costs the start-up.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(19);
    Label1->setFont(arial);
    Label2->setFont(arial);
    QPalette blue = Label1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(blue);
    // The labels take the size of their captions, so no font's metrics can cut a caption off.
    Label1->adjustSize();
    Label2->adjustSize();
    BitBtn1->setIcon(QIcon(new CloseGlyph));
    // Each list is named after its button, in file names and window titles.
    ListBox1->setCaption(b_von0bis10->text());
    ListBox2->setCaption(b_wuerfelzahlen->text());
    ListBox3->setCaption(b_nurdreistellig->text());
    ListBox4->setCaption(b_vonabisb->text());
    ListBox5->setCaption(b_solangebis6->text());
    auto *ohneWiederholung = new QAction(QStringLiteral("Ohne Wiederholung"), ListBox4);
    ohneWiederholung->setObjectName(QStringLiteral("ohneWiederholung"));
    ohneWiederholung->setCheckable(true);
    ListBox4->addOption(ohneWiederholung);
    for (NumberList *list : { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 }) {
        connect(list, &NumberList::statisticsRequested, this,
            [this, list] { EventTrap::run(list, [this, list] { showStatistics(list); }); });
        connect(list, &NumberList::printRequested, this,
            [list] { EventTrap::run(list, [list] { ListTools::get().print(list); }); });
        connect(list, &NumberList::seedRequested, this,
            [this, list] { EventTrap::run(list, [this] { chooseSeed(); }); });
    }

    connect(BitBtn1, &QPushButton::clicked, this,
        [this] { EventTrap::run(BitBtn1, [this] { close(); }); });
    EventTrap::bindClick(b_von0bis10, this, &Tfgenerator::b_von0bis10Click);
    EventTrap::bindClick(b_wuerfelzahlen, this, &Tfgenerator::b_wuerfelzahlenClick);
    EventTrap::bindClick(b_nurdreistellig, this, &Tfgenerator::b_nurdreistelligClick);
    EventTrap::bindClick(b_vonabisb, this, &Tfgenerator::b_vonabisbClick);
    EventTrap::bindClick(b_solangebis6, this, &Tfgenerator::b_solangebis6Click);
    EventTrap::bindClick(b_loeschen, this, &Tfgenerator::b_loeschenClick);

    FormCreate(this);
    noteSeed(SeedInUse());
}

void Tfgenerator::b_loeschenClick(QObject *)
{
    // The emptied lists start again with the seed in use. Their one entry is made before anything
    // is cleared, so that running out of memory leaves the lists and their seeds as they were.
    QList<SeedStart> fresh;
    fresh.append({ 0, SeedInUse() });
    for (NumberList *list : { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 }) {
        list->lines()->clear();
        seedStarts[list] = fresh;
    }
    for (NumberList *list : { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 })
        showSeeds(list);
}

void Tfgenerator::b_nurdreistelligClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox3->lines()->appendRun(anzahl, DrawRules::dreistelligRange, DrawRules::dreistellig);
}

void Tfgenerator::b_solangebis6Click(QObject *)
{
    ListBox5->lines()->appendRun(DrawRules::solangebis6(), DrawRules::wuerfelRange);
}

void Tfgenerator::b_von0bis10Click(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox1->lines()->appendRun(anzahl, DrawRules::von0bis10Range, DrawRules::von0bis10);
}

void Tfgenerator::b_vonabisbClick(QObject *)
{
    const std::uint16_t a = readWord(e_a);
    const std::uint16_t b = readWord(e_b);
    const std::uint16_t anzahl = readWord(e_anzahl);
    const NumberRange range = DrawRules::vonabisbRange(a, b);
    if (drawsWithoutRepetition()) {
        // Refused before anything is drawn, so the generator goes on as if not clicked.
        if (anzahl > DrawRules::sizeOf(range))
            throw ETooFewNumbersError("Ohne Wiederholung lassen sich nicht " + std::to_string(anzahl)
                + " Zahlen ziehen: Zwischen " + std::to_string(range.lowest) + " und "
                + std::to_string(range.highest) + " liegen nur "
                + std::to_string(DrawRules::sizeOf(range)) + " verschiedene");
        ListBox4->lines()->appendRun(anzahl, range, DrawRules::OhneWiederholung(range), true);
        return;
    }
    ListBox4->lines()->appendRun(anzahl, range, [range] { return DrawRules::vonabisb(range); });
}

bool Tfgenerator::drawsWithoutRepetition() const
{
    return ListBox4->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->isChecked();
}

void Tfgenerator::b_wuerfelzahlenClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox2->lines()->appendRun(anzahl, DrawRules::wuerfelRange, DrawRules::wuerfelzahl);
}

void Tfgenerator::showStatistics(NumberList *list)
{
    // One window per list, found again by its name.
    const QString name = statisticsPrefix + list->objectName();
    auto *window = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    if (!window) {
        const auto kind
            = list == ListBox5 ? FrequencyTable::Kind::RunLengths : FrequencyTable::Kind::Numbers;
        std::optional<NumberRange> range;
        if (list == ListBox1)
            range = DrawRules::von0bis10Range;
        else if (list == ListBox2 || list == ListBox5)
            range = DrawRules::wuerfelRange;
        else if (list == ListBox3)
            range = DrawRules::dreistelligRange;
        window = ListTools::get().createStatisticsWindow(list, kind, range, this);
        window->setObjectName(name);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    showSeeds(list);
    window->show();
    window->raise();
    window->activateWindow();
}

void Tfgenerator::chooseSeed()
{
    SeedDialog dialog(SeedInUse(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.restartFrom())
        startFrom(*dialog.restartFrom());
}

void Tfgenerator::startFrom(std::uint32_t seed)
{
    SeedWith(seed);
    noteSeed(seed);
}

void Tfgenerator::noteSeed(std::uint32_t seed)
{
    for (NumberList *list : { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 }) {
        const auto runs = std::int64_t(list->lines()->store().runs().size());
        QList<SeedStart> &starts = seedStarts[list];
        // A seed no run came from yet is simply replaced.
        if (!starts.isEmpty() && starts.last().firstRun == runs)
            starts.last().seed = seed;
        else
            starts.append({ runs, seed });
        showSeeds(list);
    }
}

void Tfgenerator::showSeeds(NumberList *list)
{
    // Only an open statistics window shows the seeds: none open, nothing is loaded for them.
    const QString name = statisticsPrefix + list->objectName();
    if (auto *window = findChild<QWidget *>(name, Qt::FindDirectChildrenOnly))
        ListTools::get().showSeed(window, seedStarts[list]);
}

void Tfgenerator::FormCreate(QObject *)
{
    Randomize();
}
