// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;

// "Startwert": shows the seed the random generator was last started from and takes a new one,
// in the program's usual number forms (decimal, $ or 0x, %, &), from 0 to 4294967295. A text
// that is no such seed is refused in the dialog, which then stays open.
class SeedDialog : public QDialog
{
    Q_OBJECT

public:
    SeedDialog(std::uint32_t current, QWidget *parent);

    // The seed accepted with OK.
    std::uint32_t seed() const { return chosen; }

    void accept() override;

private:
    QLineEdit *field;
    QLabel *problem;
    std::uint32_t chosen;
};
