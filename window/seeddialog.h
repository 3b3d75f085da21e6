// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;

// "Startwert": shows the seed the random generator was last started from and takes a new one,
// in the program's usual number forms (decimal, $ or 0x, %, &), from 0 to 4294967295. OK starts
// the generator anew only when the value was changed, so that reading the seed and closing the
// dialog leaves the draws where they are; "Von vorn" starts it anew from the value shown, changed
// or not. A text that is no such seed is refused in the dialog, which then stays open.
class SeedDialog : public QDialog
{
    Q_OBJECT

public:
    SeedDialog(std::uint32_t current, QWidget *parent);

    // The seed to start the generator anew from, once accepted; none when it is to go on.
    std::optional<std::uint32_t> restartFrom() const { return restart; }

    void accept() override;

protected:
    bool event(QEvent *event) override;

private:
    // The field's seed, or none after showing why the text is no seed.
    std::optional<std::uint32_t> readSeed();
    void startAnew();

    QLineEdit *field;
    QLabel *problem;
    std::uint32_t current;
    std::optional<std::uint32_t> restart;
};
