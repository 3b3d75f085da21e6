// SPDX-License-Identifier: GPL-3.0-or-later
#include "tfgenerator.h"

#include "ui_tfgenerator.h"

#include "bigdisplay.h"
#include "closeglyph.h"
#include "drawrules.h"
#include "econverterror.h"
#include "etoofewnumberserror.h"
#include "eventtrap.h"
#include "helpwindow.h"
#include "listhistory.h"
#include "listtools.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "protocoldialog.h"
#include "protocolverifier.h"
#include "protocolwriter.h"
#include "random.h"
#include "readablecolour.h"
#include "savedialog.h"
#include "seeddialog.h"
#include "strtoint.h"
#include "urn.h"
#include "windowplacement.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScopedValueRollback>

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <optional>

namespace {

std::uint16_t readWord(const QLineEdit *field)
{
    return StrToWord(field->text().toStdString());
}

// The name of a click's step in the history: the run's lines and how they were drawn.
QString stepName(const RunDraw &draw, int lines)
{
    const QString count = QLocale(QLocale::German, QLocale::Germany).toString(lines);
    const bool one = lines == 1;
    switch (draw.kind) {
    case DrawKind::Von0bis10:
        return count
            + (one ? QStringLiteral(" Zahl 0 bis 10") : QStringLiteral(" Zahlen 0 bis 10"));
    case DrawKind::Wuerfelzahlen:
        return count + (one ? QStringLiteral(" Würfelzahl") : QStringLiteral(" Würfelzahlen"))
            + (draw.dice > 1 ? QStringLiteral(" mit %1 Würfeln").arg(draw.dice) : QString());
    case DrawKind::Dreistellig:
        return count
            + (one ? QStringLiteral(" dreistellige Zahl") : QStringLiteral(" dreistellige Zahlen"));
    case DrawKind::VonAbisB:
        return count + (one ? QStringLiteral(" Zahl ") : QStringLiteral(" Zahlen "))
            + QString::number(draw.range.lowest) + QStringLiteral(" bis ")
            + QString::number(draw.range.highest)
            + (draw.fromUrn                  ? QStringLiteral(" ohne Zurücklegen")
                    : draw.withoutRepetition ? QStringLiteral(" ohne Wiederholung")
                                             : QString());
    case DrawKind::SolangeBis6:
        return QStringLiteral("solange bis 6: ") + count
            + (one ? QStringLiteral(" Wurf") : QStringLiteral(" Würfe"));
    case DrawKind::Given:
        break;
    }
    return count + (one ? QStringLiteral(" Zahl") : QStringLiteral(" Zahlen"));
}

// Appends number to text in digits grouped by threes, into the room text has.
void appendGrouped(QString &text, int number, const QString &separator)
{
    char digits[16];
    const int length = int(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
    for (int k = 0; k < length; ++k) {
        if (k > 0 && (length - k) % 3 == 0)
            text += separator;
        text += QLatin1Char(digits[k]);
    }
}

// Ctrl+Y in an entry field redoes the field's text, as Ctrl+Shift+Z does there. QLineEdit takes
// only the platform's redo keys as its own, and on X11 Ctrl+Y is not one of them: the window's
// redo would take it and redo a list's step from inside the field.
class FieldRedoKey : public QObject
{
public:
    explicit FieldRedoKey(QObject *parent)
        : QObject(parent)
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Y))
            return false;
        auto *field = qobject_cast<QLineEdit *>(watched);
        if (!field)
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress && !field->isReadOnly())
            field->redo();
        return true;
    }
};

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

    // The designed place on screen; uic only applies the size of a top-level window. On a screen
    // too small for it there, the window moves just enough to be whole, at its size.
    move(448, 228);
    WindowPlacement::keepWhole(this, WindowPlacement::Size::Designed);
    // Both labels are in Arial of 19 pixels, the first in blue. Font and palette are set rather
    // than a style sheet: a style sheet brings Qt's style sheet style to every label it touches,
    // and parsing it costs the start-up.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(19);
    Label1->setFont(arial);
    Label2->setFont(arial);
    colourCaption();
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
    // How "a bis b" draws: three exclusive entries, for the program's run. "Ohne Wiederholung"
    // holds within a click; "Ohne Zurücklegen" across clicks, from an urn that is filled when the
    // entry is chosen while it is checked, when the list is emptied, when a file is appended and
    // when a click's bounds are another urn's.
    auto *modes = new QActionGroup(ListBox4);
    const auto addMode = [this, modes](const QString &text, const QString &name) {
        auto *mode = new QAction(text, ListBox4);
        mode->setObjectName(name);
        mode->setCheckable(true);
        modes->addAction(mode);
        ListBox4->addOption(mode);
        return mode;
    };
    auto *mitWiederholung
        = addMode(QStringLiteral("Mit Wiederholung"), QStringLiteral("mitWiederholung"));
    addMode(QStringLiteral("Ohne Wiederholung"), QStringLiteral("ohneWiederholung"));
    auto *ohneZuruecklegen
        = addMode(QStringLiteral("Ohne Zurücklegen"), QStringLiteral("ohneZuruecklegen"));
    mitWiederholung->setChecked(true);
    for (QAction *mode : modes->actions())
        connect(mode, &QAction::toggled, this, [this, modes, mitWiederholung](bool on) {
            // An entry unchecked by a program leaves none checked: the draw is with repetition
            // then, and the menu says so once the group has settled (an entry unchecks within
            // the group's own change when another is checked).
            if (!on)
                QMetaObject::invokeMethod(
                    this,
                    [modes, mitWiederholung] {
                        if (modes->checkedAction() == nullptr)
                            mitWiederholung->setChecked(true);
                    },
                    Qt::QueuedConnection);
        });
    // Chosen while another way is checked, the entry goes on with the urn the list's runs end in,
    // drawn here or opened from a file; chosen again while it is checked, it fills the urn anew.
    // The state before the choice is the one the events before it left: the entry checks itself
    // before it says it was triggered.
    auto urnWasChecked = std::make_shared<bool>(false);
    connect(
        ohneZuruecklegen, &QAction::toggled, this,
        [urnWasChecked](bool on) { *urnWasChecked = on; }, Qt::QueuedConnection);
    connect(ohneZuruecklegen, &QAction::triggered, this, [this, urnWasChecked](bool on) {
        if (on && *urnWasChecked)
            ListBox4->lines()->noteUrnFilled();
    });
    // "Würfel je Zeile": each line of Würfelzahlen is the sum of that many rolls. The list's
    // accessible description tells a screen reader how many, and the button's tooltip what it
    // draws now; both texts are formed here, once for every number of dice.
    auto *wuerfelJeZeile = new QMenu(QStringLiteral("Würfel je Zeile"), ListBox2);
    wuerfelJeZeile->setObjectName(QStringLiteral("wuerfelJeZeile"));
    auto *diceChoice = new QActionGroup(wuerfelJeZeile);
    diceChoice->setObjectName(QStringLiteral("wuerfelAnzahl"));
    diceChoice->setExclusive(true);
    QStringList diceDescriptions;
    QStringList diceTips;
    std::array<QAction *, DrawRules::maxDice> diceEntries {};
    for (int dice = 1; dice <= DrawRules::maxDice; ++dice) {
        QAction *entry = wuerfelJeZeile->addAction(QStringLiteral("%1 Würfel").arg(dice));
        diceEntries[std::size_t(dice - 1)] = entry;
        entry->setObjectName(QStringLiteral("wuerfel%1").arg(dice));
        entry->setCheckable(true);
        entry->setChecked(dice == 1);
        entry->setData(dice);
        diceChoice->addAction(entry);
        diceDescriptions << QStringLiteral("Würfel je Zeile: %1").arg(dice);
        diceTips << (dice == 1
                ? QStringLiteral("Zahlen von 1 bis 6")
                : QStringLiteral("Summen von %1 Würfeln, %1 bis %2").arg(dice).arg(6 * dice));
    }
    const auto describeDice = [this, diceDescriptions, diceTips] {
        const int dice = dicePerLine();
        ListBox2->setAccessibleDescription(diceDescriptions[dice - 1]);
        b_wuerfelzahlen->setToolTip(diceTips[dice - 1]);
    };
    connect(diceChoice, &QActionGroup::triggered, this, describeDice);
    describeDice();
    // A file opened or appended leaves the menu at the dice of the list's last run, so that the
    // next click goes on as the list ends rather than mixing in other sums unasked. Undoing the
    // file leaves the menu as it is. The list has changed by then: nothing here asks for memory.
    connect(ListBox2, &NumberList::runsOpened, this, [this, diceEntries, describeDice] {
        QAction *entry
            = diceEntries[std::size_t(ListBox2->lines()->store().runs().back().dice - 1)];
        if (!entry->isChecked()) {
            entry->setChecked(true);
            describeDice();
        }
    });
    ListBox2->addOption(wuerfelJeZeile->menuAction());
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
        connect(list, &NumberList::bigDisplayRequested, this,
            [this, list] { EventTrap::run(list, [this, list] { showBigDisplay(list); }); });
        connect(list, &NumberList::statisticsRequested, this,
            [this, list] { EventTrap::run(list, [this, list] { showStatistics(list); }); });
        connect(list, &NumberList::printRequested, this,
            [list] { EventTrap::run(list, [list] { ListTools::printing().print(list); }); });
        connect(list, &NumberList::seedRequested, this,
            [this, list] { EventTrap::run(list, [this] { chooseSeed(); }); });
        connect(list, &NumberList::protocolRequested, this,
            [this, list] { EventTrap::run(list, [this] { showProtocol(); }); });
        connect(list, &NumberList::verifyRequested, this,
            [this, list] { EventTrap::run(list, [this] { verifyProtocol(); }); });
    }

    connect(BitBtn1, &QPushButton::clicked, this,
        [this] { EventTrap::run(BitBtn1, [this] { close(); }); });
    EventTrap::bindClick(b_von0bis10, this, &Tfgenerator::b_von0bis10Click);
    EventTrap::bindClick(b_wuerfelzahlen, this, &Tfgenerator::b_wuerfelzahlenClick);
    EventTrap::bindClick(b_nurdreistellig, this, &Tfgenerator::b_nurdreistelligClick);
    EventTrap::bindClick(b_vonabisb, this, &Tfgenerator::b_vonabisbClick);
    EventTrap::bindClick(b_solangebis6, this, &Tfgenerator::b_solangebis6Click);
    EventTrap::bindClick(b_loeschen, this, &Tfgenerator::b_loeschenClick);

    // One history for the five lists: Ctrl+Z and Ctrl+Shift+Z or Ctrl+Y anywhere in the window.
    // An entry field takes the keys first (QLineEdit accepts them as a shortcut override, and
    // FieldRedoKey Ctrl+Y) and undoes its own text.
    auto *fieldRedo = new FieldRedoKey(this);
    for (QLineEdit *field : { e_a, e_b, e_anzahl })
        field->installEventFilter(fieldRedo);
    steps = new ListHistory(this);
    for (NumberList *list : lists())
        list->setHistory(steps);
    auto *undo = new QAction(QStringLiteral("Rückgängig"), this);
    undo->setObjectName(QStringLiteral("undo"));
    undo->setShortcut(QKeySequence::Undo);
    connect(undo, &QAction::triggered, this,
        [this] { EventTrap::run(this, [this] { steps->undo(); }); });
    auto *redo = new QAction(QStringLiteral("Wiederherstellen"), this);
    redo->setObjectName(QStringLiteral("redo"));
    redo->setShortcuts(
        { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y) });
    connect(redo, &QAction::triggered, this,
        [this] { EventTrap::run(this, [this] { steps->redo(); }); });
    addAction(undo);
    addAction(redo);
    const auto follow = [this, undo, redo] {
        undo->setEnabled(steps->canUndo());
        redo->setEnabled(steps->canRedo());
    };
    connect(steps, &ListHistory::changed, this, follow);
    // An undone click stays in the record, marked where it stands, and so does its redo.
    steps->followTurns([this](std::uint64_t tag) { record.prepareTurn(tag); },
        [this](std::uint64_t tag, bool undone) {
            record.turn(tag, undone, QDateTime::currentDateTime());
        });
    follow();
    // F1 opens the handbook at the window's page: an action of the window, not a control.
    auto *help = new QAction(QStringLiteral("Hilfe"), this);
    help->setObjectName(QStringLiteral("hilfe"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this,
        [this] { EventTrap::run(this, [] { HelpWindow::open(Handbook::Topic::Window); }); });
    addAction(help);

    FormCreate(this);
    noteSeed(SeedInUse());
}

std::array<NumberList *, 5> Tfgenerator::lists() const
{
    return { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 };
}

std::array<QPushButton *, 5> Tfgenerator::buttons() const
{
    return { b_von0bis10, b_wuerfelzahlen, b_nurdreistellig, b_vonabisb, b_solangebis6 };
}

void Tfgenerator::b_loeschenClick(QObject *)
{
    // The emptied lists start again with the seed in use, which every list noted last. The
    // lines go to the history, which gives them back on undo.
    std::array<NumberListModel *, 5> models;
    std::ranges::transform(lists(), models.begin(), &NumberList::lines);
    steps->clear(models, b_loeschen->text());
}

void Tfgenerator::drawInto(NumberList *list, const RunDraw &draw, std::size_t count,
    const QPushButton *button, const ReadFields &read)
{
    NumberListModel *model = list->lines();
    // The name is formed before the run is drawn, so that nothing can fail once it is in;
    // only the rolls of "solange bis 6" are counted after, into room made for them.
    QString name = draw.kind == DrawKind::SolangeBis6 ? QStringLiteral("solange bis 6: ")
                                                      : stepName(draw, int(count));
    const QString separator = QLocale(QLocale::German, QLocale::Germany).groupSeparator();
    name.reserve(name.size() + 32);
    // The click's entry in the record, with room for its numbers, likewise made before.
    const GeneratorPosition position = CurrentPosition();
    if (position.seed != record.seed() || (!record.clicks().empty() && position.outputs == 0))
        record.restart(position.seed);
    ProtocolClick click;
    click.time = QDateTime::currentDateTime();
    click.button = button->text();
    click.kind = draw.kind;
    click.anzahl = read.anzahl;
    click.a = read.a;
    click.b = read.b;
    click.mode = draw.fromUrn    ? ProtocolClick::Mode::FromUrn
        : draw.withoutRepetition ? ProtocolClick::Mode::WithoutRepetition
                                 : ProtocolClick::Mode::WithRepetition;
    click.dice = draw.dice;
    click.position = position.outputs;
    if (draw.fromUrn)
        noteUrn(click, model->store(), draw.range);
    record.prepare(click,
        draw.kind == DrawKind::SolangeBis6 ? ProtocolClick::wholeUpTo : std::uint64_t(count));
    // A long run's digest is formed when the record is shown or saved, by drawing the click
    // again from the record's seed: the click costs no hashing. Only a click from an urn that
    // holds tickets the record cannot draw again is hashed now, from its lines.
    std::optional<ProtocolDigest> digest;
    if (click.urnFromElsewhere && count > ProtocolClick::wholeUpTo)
        digest.emplace();
    steps->prepareAppend(model, record.nextTag());
    const std::size_t runsBefore = model->store().runs().size();
    model->drawRun(draw, count);
    if (model->store().runs().size() > runsBefore) {
        const LineStore &store = model->store();
        const int first = store.runs()[runsBefore].first;
        const int lines = model->lineCount() - first;
        const auto numberAt
            = [&store, first](std::uint64_t k) { return store.numberAt(first + int(k)); };
        if (digest)
            record.record(std::move(click), std::uint64_t(lines), numberAt, *digest);
        else
            record.recordLater(std::move(click), std::uint64_t(lines), numberAt);
        if (draw.kind == DrawKind::SolangeBis6) {
            appendGrouped(name, lines, separator);
            name += lines == 1 ? u" Wurf" : u" Würfe";
        }
    }
    steps->commitAppend(name);
}

void Tfgenerator::noteUrn(ProtocolClick &click, const LineStore &store, NumberRange range) const
{
    // A click that does not go on from the list's urn draws from a full one.
    if (!store.continuesUrn(range))
        return;
    const Urn urn(store);
    const auto runs = store.runs();
    click.urnBefore.reserve(runs.size() - urn.firstRun());
    for (std::size_t run = urn.firstRun(); run < runs.size(); ++run) {
        const LineStore::Run &entry = runs[run];
        const ProtocolClick *drew = entry.seedUnknown || entry.seed != record.seed()
            ? nullptr
            : record.clickAt(entry.outputs);
        // The click at that position must be the one that drew the run: the generator may have
        // been started anew from the same seed since.
        const int first = entry.first;
        const auto lines = std::uint64_t(store.endOf(run) - first);
        if (drew && drew->kind == DrawKind::VonAbisB && drew->mode == ProtocolClick::Mode::FromUrn
            && drew->draw().range == range
            && drew->holds(lines, [&](std::uint64_t k) { return store.numberAt(first + int(k)); }))
            click.urnBefore.push_back(entry.outputs);
        else
            click.urnFromElsewhere = true;
    }
}

void Tfgenerator::b_nurdreistelligClick(QObject *)
{
    const std::uint16_t anzahl = readAnzahl();
    drawInto(ListBox3,
        { DrawKind::Dreistellig, ListBox3->lines()->fixedRange().value_or(NumberRange {}) }, anzahl,
        b_nurdreistellig, { anzahl, {}, {} });
}

void Tfgenerator::b_solangebis6Click(QObject *)
{
    // The count plays no part: the run ends with the first six.
    drawInto(ListBox5,
        { DrawKind::SolangeBis6, ListBox5->lines()->fixedRange().value_or(NumberRange {}) }, 0,
        b_solangebis6, {});
}

void Tfgenerator::b_von0bis10Click(QObject *)
{
    const std::uint16_t anzahl = readAnzahl();
    drawInto(ListBox1,
        { DrawKind::Von0bis10, ListBox1->lines()->fixedRange().value_or(NumberRange {}) }, anzahl,
        b_von0bis10, { anzahl, {}, {} });
}

void Tfgenerator::b_vonabisbClick(QObject *)
{
    const std::uint16_t a = readWord(e_a);
    const std::uint16_t b = readWord(e_b);
    const std::uint16_t anzahl = readAnzahl();
    const bool fromUrn = drawsFromUrn();
    const RunDraw draw { DrawKind::VonAbisB, DrawRules::vonabisbRange(a, b),
        fromUrn || drawsWithoutRepetition(), fromUrn };
    // Refused before anything is drawn, so the generator goes on as if not clicked; an urn
    // refuses a click that asks for more than it holds when the click's run is drawn.
    if (draw.withoutRepetition && !fromUrn && anzahl > DrawRules::sizeOf(draw.range))
        throw ETooFewNumbersError("Ohne Wiederholung lassen sich nicht " + std::to_string(anzahl)
            + " Zahlen ziehen: Zwischen " + std::to_string(draw.range.lowest) + " und "
            + std::to_string(draw.range.highest) + " liegen nur "
            + std::to_string(DrawRules::sizeOf(draw.range)) + " verschiedene");
    drawInto(ListBox4, draw, anzahl, b_vonabisb, { anzahl, a, b });
}

bool Tfgenerator::drawsWithoutRepetition() const
{
    return ListBox4->findChild<QAction *>(QStringLiteral("ohneWiederholung"))->isChecked();
}

int Tfgenerator::dicePerLine() const
{
    const auto *choice = ListBox2->findChild<QActionGroup *>(QStringLiteral("wuerfelAnzahl"));
    return choice->checkedAction()->data().toInt();
}

bool Tfgenerator::drawsFromUrn() const
{
    return ListBox4->findChild<QAction *>(QStringLiteral("ohneZuruecklegen"))->isChecked();
}

void Tfgenerator::b_wuerfelzahlenClick(QObject *)
{
    const std::uint16_t anzahl = readAnzahl();
    const int dice = dicePerLine();
    drawInto(ListBox2,
        { DrawKind::Wuerfelzahlen, DrawRules::diceRange(dice), false, false, std::uint8_t(dice) },
        anzahl, b_wuerfelzahlen, { anzahl, {}, {} });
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

void Tfgenerator::showBigDisplay(NumberList *list)
{
    const std::array<NumberList *, 5> all = lists();
    const auto index = std::size_t(std::ranges::find(all, list) - all.begin());
    QPointer<BigDisplay> &display = displays.at(index);
    if (!display) {
        // The display's keys and clicks draw one line each, through the button's own handler;
        // the display says what that refuses.
        display = new BigDisplay(
            list->lines(), list->caption(), [this, list] { drawOneLine(list); }, this);
        display->setAttribute(Qt::WA_DeleteOnClose);
    }
    display->show();
    display->raise();
    display->activateWindow();
}

std::uint16_t Tfgenerator::readAnzahl() const
{
    return drawingOneLine ? 1 : readWord(e_anzahl);
}

void Tfgenerator::drawOneLine(NumberList *list)
{
    const std::array<NumberList *, 5> all = lists();
    const auto index = std::size_t(std::ranges::find(all, list) - all.begin());
    const QScopedValueRollback<bool> one(drawingOneLine, true);
    // The handlers in the order of the lists.
    using Handler = void (Tfgenerator::*)(QObject *);
    static constexpr std::array<Handler, 5> handlers { &Tfgenerator::b_von0bis10Click,
        &Tfgenerator::b_wuerfelzahlenClick, &Tfgenerator::b_nurdreistelligClick,
        &Tfgenerator::b_vonabisbClick, &Tfgenerator::b_solangebis6Click };
    try {
        (this->*handlers.at(index))(buttons().at(index));
    } catch (const EConvertError &) {
        // Only "a bis b" reads fields for one line: a and then b. The display says which of
        // them it cannot use, in the language of its audience.
        const QLineEdit *field = e_a;
        try {
            readWord(e_a);
            field = e_b;
        } catch (const EConvertError &) { }
        throw EConvertError(QStringLiteral("„%1“ im Feld %2 ist keine Zahl von 0 bis 65535.")
                                .arg(field->text(), field == e_a ? u"a" : u"b")
                                .toStdString());
    }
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

const DrawProtocol &Tfgenerator::protocol()
{
    ProtocolVerifier::formDigests(record);
    return record;
}

void Tfgenerator::showProtocol()
{
    ProtocolVerifier::formDigests(record);
    ProtocolDialog dialog(
        ProtocolWriter::write(record, ProtocolWriter::program(), QDateTime::currentDateTime()),
        this);
    dialog.exec();
}

void Tfgenerator::verifyProtocol()
{
    const QString path = SaveDialog::askOpen(this, QStringLiteral("Ziehung nachprüfen"),
        { QStringLiteral("Ziehungsprotokoll (*.txt)"), QStringLiteral("Alle Dateien (*)") });
    if (path.isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    ProtocolVerifier::Verdict verdict;
    if (!file.open(QIODevice::ReadOnly))
        verdict.message
            = QStringLiteral("Die Datei lässt sich nicht lesen: %1").arg(file.errorString());
    else
        verdict = ProtocolVerifier::verify(file.readAll());
    QMessageBox box(verdict.status == ProtocolVerifier::Status::Holds ? QMessageBox::Information
                                                                      : QMessageBox::Warning,
        QStringLiteral("Ziehung nachprüfen"),
        verdict.status == ProtocolVerifier::Status::NotARecord
            ? QStringLiteral("„%1“ ist kein Ziehungsprotokoll.").arg(name)
            : QStringLiteral("Ziehungsprotokoll „%1“").arg(name),
        QMessageBox::Ok, this);
    box.setInformativeText(verdict.message);
    box.exec();
}

void Tfgenerator::noteSeed(std::uint32_t seed)
{
    record.restart(seed);
    for (NumberList *list : lists())
        list->lines()->noteSeeding(seed);
}

void Tfgenerator::colourCaption()
{
    // Pure blue where it is readable on the window's ground, as on every light one; on a dark
    // ground a lighter blue, as light as text needs.
    QPalette blue = Label1->palette();
    for (const QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        blue.setColor(group, QPalette::WindowText,
            ReadableColour::against(QColor(Qt::blue), palette().color(group, QPalette::Window)));
    Label1->setPalette(blue);
}

void Tfgenerator::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        colourCaption();
    QWidget::changeEvent(event);
}

void Tfgenerator::FormCreate(QObject *)
{
    Randomize();
}
