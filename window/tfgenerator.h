// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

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

protected:
    void changeEvent(QEvent *event) override;

private:
    // Colours the caption "Zufallszahlen generieren:" blue, readable on the window's palette.
    void colourCaption();
    // Opens the statistics window of list, or raises it where it is open already.
    void showStatistics(NumberList *list);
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
    // Draws a run into list as one step of the history.
    void drawInto(NumberList *list, const RunDraw &draw, std::size_t count);
    // The five lists, in the order of their buttons.
    std::array<NumberList *, 5> lists() const;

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
};
