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
// Space, Return, Page Down and Right (what presentation clickers send) and a click draw one line
// through drawOne (one number, one sum, one run of "solange bis 6"), whatever the window's count
// says, so that an organiser can draw from the projector; a click that only brings the window to
// the front draws nothing. What drawOne refuses (an empty urn, unusable bounds) is said large in
// the display itself, not in a dialog over the projector's picture, until the next key or click
// or for refusalMilliseconds. A double click or F11 toggles full screen, Escape leaves it, F1
// opens the handbook at the display's page; a small line says so when the window first opens and
// fades. "Spannung" in its context menu lets random digits roll for about a second before the
// number settles; they come from a source of their own, never from the program's generator, and
// roll unless a screen reader really runs.
class BigDisplay : public QWidget
{
    Q_OBJECT

public:
    // The display of the list whose lines are model, named caption; drawOne draws one line into
    // it, or throws what it refuses.
    BigDisplay(NumberListModel *model, const QString &caption, std::function<void()> drawOne,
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
    // What the display says in place of the number: why the last press drew nothing; empty when
    // nothing was refused, or once the refusal has gone.
    QString refusal() const { return refused; }
    // The line that tells how to draw and to go full screen, and how much of it shows now: 1
    // when the window has opened, fading to 0.
    static QString hint();
    qreal hintOpacity() const;
    // "Spannung": whether a new number rolls before it settles.
    QAction *suspenseAction() const { return suspense; }

    void toggleFullScreen();

    // Whether a screen reader listens: the desktop says one runs (ScreenReaderStatus), unless a
    // test has said. That Qt's accessibility is on says nothing of one.
    static bool screenReaderListens();
    static void setScreenReaderForTesting(std::optional<bool> listening);

    // How long the digits roll before the number settles.
    static constexpr int rollMilliseconds = 1000;
    // How long a refusal stays when no key or click takes it away.
    static constexpr int refusalMilliseconds = 8000;
    // A click that comes this soon after the window became the active one is the click that
    // made it so: a window manager activates a window on the press and then hands it the press.
    static constexpr int activationMilliseconds = 300;
    // How long the hint stands, and then how long it fades.
    static constexpr int hintMilliseconds = 5000;
    static constexpr int hintFadeMilliseconds = 1500;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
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
    // Draws one line, or where a refusal stands, takes it away instead.
    void press();
    void refuse(const QString &message);
    void dismissRefusal();
    void paintRefusal(QPainter &painter, const QRectF &inner);
    void paintHint(QPainter &painter, const QRectF &area, qreal margin);

    NumberListModel *lines;
    QString caption;
    std::function<void()> drawOne;
    ShownDraw draw;
    QAction *suspense;
    QAction *fullScreen;
    QTimer rollTimer;
    QElapsedTimer rolling;
    QString rolledDigits;
    std::vector<int> rolledFaces;
    QTimer nextFrame;
    // A click draws once the time for a double click has passed without one.
    QTimer singleClick;
    bool releaseEndsDoubleClick = false;
    // Since the window last became active; whether the press now held made it so.
    QElapsedTimer activated;
    bool pressActivates = false;
    bool pressHeld = false;
    QString refused;
    QTimer refusalTimer;
    // Since the window was first shown, for the hint's fading; the timer paints each step of it.
    QElapsedTimer shownFor;
    QTimer hintFrame;
    InkSprites sprites;
    mutable DiceRolls rolls;
    mutable std::vector<int> summedFaces;
    mutable bool summedKnown = false;
};
