// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dicerolls.h"
#include "inksprites.h"
#include "showndraw.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class NumberListModel;
class QAction;

// The Großanzeige of one list, a window of its own for a projector: the list's latest number in
// digits as tall as the window allows, its counter above, the numbers drawn before it smaller
// beneath, and for die rolls the die's face beside it. It follows the list's model as it is
// clicked, cleared and undone, doing no more per change than reading the latest lines.
//
// Space, Return, Page Down and Right (what presentation clickers send) and a click press the
// list's button through press, so that an organiser can draw from the projector; a double click
// or F11 toggles full screen, Escape leaves it. "Spannung" in its context menu lets random digits
// roll for about a second before the number settles; they come from a source of their own, never
// from the program's generator, and roll only while no screen reader listens.
class BigDisplay : public QWidget
{
    Q_OBJECT

public:
    // The display of the list whose lines are model, named caption; press clicks its button.
    BigDisplay(NumberListModel *model, const QString &caption, std::function<void()> press,
        QWidget *parent = nullptr);
    ~BigDisplay() override;

    // What the display holds of its list.
    const ShownDraw &shown() const { return draw; }
    // The digits painted large: the latest number, or while it rolls the digits rolling; empty
    // while the list is empty.
    QString shownDigits() const;
    bool isRolling() const { return rollTimer.isActive(); }
    // The die faces of the latest line: its one die, or the dice a sum of dice summed, drawn
    // again (DiceRolls) when first asked for after a change, which is when it is painted; none
    // for numbers that are no die rolls.
    const std::vector<int> &faces() const;
    // "Spannung": whether a new number rolls before it settles.
    QAction *suspenseAction() const { return suspense; }

    void toggleFullScreen();

    // Whether a screen reader listens: QAccessible::isActive(), unless a test has said, as
    // Qt's offscreen platform never has one.
    static bool screenReaderListens();
    static void setScreenReaderForTesting(std::optional<bool> listening);

    // How long the digits roll before the number settles.
    static constexpr int rollMilliseconds = 1000;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Reads the list's latest lines after a change (drawn: new lines came), tells a screen
    // reader and repaints.
    void follow(bool drawn);
    // Names the window after the latest draw, for a screen reader.
    void describe();
    void rollOn();
    void pressButton();

    NumberListModel *lines;
    QString caption;
    std::function<void()> press;
    ShownDraw draw;
    QAction *suspense;
    QAction *fullScreen;
    QTimer rollTimer;
    QElapsedTimer rolling;
    QString rolledDigits;
    std::vector<int> rolledFaces;
    QTimer nextFrame;
    // A click presses the button once the time for a double click has passed without one.
    QTimer singleClick;
    bool releaseEndsDoubleClick = false;
    InkSprites sprites;
    mutable DiceRolls rolls;
    mutable std::vector<int> summedFaces;
    mutable bool summedKnown = false;
};
