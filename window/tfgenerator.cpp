// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfgenerator.h"

#include "ui_tfgenerator.h"

#include "closeglyph.h"
#include "drawrules.h"
#include "econverterror.h"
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
    // Each list knows the draw its button makes, and so what its statistics count.
    ListBox1->lines()->setDrawKind(DrawKind::Von0bis10);
    ListBox2->lines()->setDrawKind(DrawKind::Wuerfelzahlen);
    ListBox3->lines()->setDrawKind(DrawKind::Dreistellig);
    ListBox4->lines()->setDrawKind(DrawKind::VonAbisB);
    ListBox5->lines()->setDrawKind(DrawKind::SolangeBis6);
    auto *ohneWiederholung = new QAction(QStringLiteral("Ohne Wiederholung"), ListBox4);
    ohneWiederholung->setObjectName(QStringLiteral("ohneWiederholung"));
    ohneWiederholung->setCheckable(true);
    ListBox4->addOption(ohneWiederholung);
    // A run opened from a file that names no range is taken to come from the fields a and b.
    // While the fields hold no bounds, only files that name their runs' bounds open.
    ListBox4->setAssumedRange([this]() -> std::optional<NumberRange> {
        try {
            return DrawRules::vonabisbRange(readWord(e_a), readWord(e_b));
        } catch (const EConvertError &) {
            return std::nullopt;
        }
    });
    for (NumberList *list : lists()) {
        connect(list, &NumberList::statisticsRequested, this,
            [this, list] { EventTrap::run(list, [this, list] { showStatistics(list); }); });
        connect(list, &NumberList::printRequested, this,
            [list] { EventTrap::run(list, [list] { ListTools::printing().print(list); }); });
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

std::array<NumberList *, 5> Tfgenerator::lists() const
{
    return { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 };
}

void Tfgenerator::b_loeschenClick(QObject *)
{
    // The emptied lists start again with the seed in use.
    for (NumberList *list : lists()) {
        list->lines()->clear();
        list->lines()->noteSeeding(SeedInUse());
    }
}

void Tfgenerator::b_nurdreistelligClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox3->lines()->drawRun(anzahl);
}

void Tfgenerator::b_solangebis6Click(QObject *)
{
    // The count plays no part: the run ends with the first six.
    ListBox5->lines()->drawRun(0);
}

void Tfgenerator::b_von0bis10Click(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox1->lines()->drawRun(anzahl);
}

void Tfgenerator::b_vonabisbClick(QObject *)
{
    const std::uint16_t a = readWord(e_a);
    const std::uint16_t b = readWord(e_b);
    const std::uint16_t anzahl = readWord(e_anzahl);
    const RunDraw draw { DrawKind::VonAbisB, DrawRules::vonabisbRange(a, b),
        drawsWithoutRepetition() };
    // Refused before anything is drawn, so the generator goes on as if not clicked.
    if (draw.withoutRepetition && anzahl > DrawRules::sizeOf(draw.range))
        throw ETooFewNumbersError("Ohne Wiederholung lassen sich nicht " + std::to_string(anzahl)
            + " Zahlen ziehen: Zwischen " + std::to_string(draw.range.lowest) + " und "
            + std::to_string(draw.range.highest) + " liegen nur "
            + std::to_string(DrawRules::sizeOf(draw.range)) + " verschiedene");
    ListBox4->lines()->drawRun(draw, anzahl);
}

bool Tfgenerator::drawsWithoutRepetition() const
{
    return ListBox4->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->isChecked();
}

void Tfgenerator::b_wuerfelzahlenClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox2->lines()->drawRun(anzahl);
}

void Tfgenerator::showStatistics(NumberList *list)
{
    // One window per list, kept by the list while it is open.
    QWidget *window = list->statisticsWindow();
    if (!window) {
        window = ListTools::statistics().createStatisticsWindow(list, this);
        window->setAttribute(Qt::WA_DeleteOnClose);
        list->setStatisticsWindow(window);
    }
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
    for (NumberList *list : lists())
        list->lines()->noteSeeding(seed);
}

void Tfgenerator::FormCreate(QObject *)
{
    Randomize();
}
