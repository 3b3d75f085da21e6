// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawprotocol.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>

class LineStore;
class BigDisplay;
class ListHistory;
class NumberList;
struct RunDraw;
class QLabel;
class QLineEdit;
class QPushButton;

// The program's window. Its controls and their places come from tfgenerator.ui; each control is a
// field of the class under its object name. Five generator buttons each append one run of
// numbered lines ("i:  zz") to the list below them; "alle löschen" empties all five lists.
// Handlers read the entry fields when clicked and raise EConvertError for unusable text; the
// event trap they run in shows it, and nothing has been appended by then.
class Tfgenerator : public QWidget
{
    Q_OBJECT

public:
    explicit Tfgenerator(QWidget *parent = nullptr);

    void b_loeschenClick(QObject *Sender);
    void b_nurdreistelligClick(QObject *Sender);
    void b_solangebis6Click(QObject *Sender);
    void b_von0bis10Click(QObject *Sender);
    void b_vonabisbClick(QObject *Sender);
    void b_wuerfelzahlenClick(QObject *Sender);
    void FormCreate(QObject *Sender);

    // Seeds the random generator as at start-up, from seed instead of the clock.
    void startFrom(std::uint32_t seed);

    // The steps that changed the lists, for undo and redo.
    ListHistory *history() const { return steps; }

    // The record of every click that drew lines since the generator was last started, with
    // the digests of its long runs formed.
    const DrawProtocol &protocol();
    // "Ziehungsprotokoll…": the record in a dialog, to save or print.
    void showProtocol();
    // "Ziehung nachprüfen…": asks for a record's file and says whether it holds.
    void verifyProtocol();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Colours the caption "Zufallszahlen generieren:" blue, readable on the window's palette.
    void colourCaption();
    // Opens the statistics window of list, or raises it where it is open already.
    void showStatistics(NumberList *list);
    // Opens the Großanzeige of list, or raises it where it is open.
    void showBigDisplay(NumberList *list);
    // Draws one line into list through its button's handler, as the Großanzeige asks: the count
    // is one, whatever e_anzahl holds, and bounds it cannot use are refused in German.
    void drawOneLine(NumberList *list);
    // The count a handler draws: e_anzahl's, or one while drawOneLine runs.
    std::uint16_t readAnzahl() const;
    // "Startwert…": shows the seed in use and takes a new one.
    void chooseSeed();
    // Whether "a bis b" draws without repetition ("Ohne Wiederholung" in its list's menu).
    bool drawsWithoutRepetition() const;
    // The dice each line of "Würfelzahlen" sums, as "Würfel je Zeile" says.
    int dicePerLine() const;
    // Whether it draws from an urn ("Ohne Zurücklegen").
    bool drawsFromUrn() const;
    // Notes in every list that its next run comes from seed.
    void noteSeed(std::uint32_t seed);
    // The fields a click's handler read, as its record names them.
    struct ReadFields
    {
        std::optional<std::uint16_t> anzahl;
        std::optional<std::uint16_t> a;
        std::optional<std::uint16_t> b;
    };
    // Notes in click, drawn from the urn of range, the clicks of the record whose tickets are out
    // of the list's urn (and whether tickets of others are).
    void noteUrn(ProtocolClick &click, const LineStore &store, NumberRange range) const;
    // Draws a run into list as one step of the history, and records the click that drew it
    // with button's caption and the fields read.
    void drawInto(NumberList *list, const RunDraw &draw, std::size_t count,
        const QPushButton *button, const ReadFields &read);
    // The five lists, in the order of their buttons.
    std::array<NumberList *, 5> lists() const;
    // Their buttons, in the same order.
    std::array<QPushButton *, 5> buttons() const;

    QPushButton *BitBtn1;
    QPushButton *b_von0bis10;
    QPushButton *b_wuerfelzahlen;
    QPushButton *b_nurdreistellig;
    QPushButton *b_vonabisb;
    QPushButton *b_solangebis6;
    QPushButton *b_loeschen;
    QLineEdit *e_a;
    QLineEdit *e_b;
    QLineEdit *e_anzahl;
    QLabel *Label1;
    QLabel *Label2;
    NumberList *ListBox1;
    NumberList *ListBox2;
    NumberList *ListBox3;
    NumberList *ListBox4;
    NumberList *ListBox5;
    ListHistory *steps;
    DrawProtocol record;
    // The lists' Großanzeigen while they are open, in the order of the lists.
    std::array<QPointer<BigDisplay>, 5> displays;
    bool drawingOneLine = false;
};
