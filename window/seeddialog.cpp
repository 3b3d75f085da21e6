// SPDX-License-Identifier: GPL-3.0-or-later
#include "seeddialog.h"

#include "eventtrap.h"
#include "strtoint.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SeedDialog::SeedDialog(std::uint32_t current, QWidget *parent)
    : QDialog(parent)
    , field(new QLineEdit(QString::number(current), this))
    , problem(new QLabel(this))
    , current(current)
{
    setWindowTitle(QStringLiteral("Startwert"));
    auto *explanation = new QLabel(
        QStringLiteral(
            "Der Zufallsgenerator wurde zuletzt mit diesem Startwert gestartet. Mit einem neuen "
            "Startwert beginnt er von vorn: Dieselben Klicks ergeben dann dieselben Zahlen wie "
            "nach "
            "„trimbalo --seed“ mit diesem Wert. OK mit unverändertem Wert lässt ihn weiterlaufen; "
            "„Von vorn“ startet ihn mit dem angezeigten Wert neu, auch wenn er unverändert ist."),
        this);
    explanation->setWordWrap(true);
    auto *label = new QLabel(QStringLiteral("&Startwert (0 bis 4294967295):"), this);
    label->setBuddy(field);
    field->setAccessibleName(QStringLiteral("Startwert"));
    field->selectAll();
    problem->setWordWrap(true);
    // Read by a screen reader as the label's name, the sentence shown.
    problem->setObjectName(QStringLiteral("fehler"));
    problem->setAccessibleDescription(QStringLiteral("Fehler"));
    problem->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QPushButton *again
        = buttons->addButton(QStringLiteral("&Von vorn"), QDialogButtonBox::ActionRole);
    again->setObjectName(QStringLiteral("vonVorn"));
    // Reading the field can run out of memory; the trap reports that over the dialog.
    connect(again, &QPushButton::clicked, this,
        [this, again] { EventTrap::run(again, [this] { startAnew(); }); });
    connect(buttons, &QDialogButtonBox::accepted, this,
        [this] { EventTrap::run(this, [this] { accept(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this,
        [this] { EventTrap::run(this, [this] { reject(); }); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    // At its width the dialog is as high as its wrapped texts need (a label's size hint is for
    // a width of its own choosing).
    resize(420, heightForWidth(420));
}

bool SeedDialog::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    // The layout sets the dialog's minimum size from its widgets' minimum sizes, which leave the
    // wrapped texts out: once it has, the dialog is kept as high as the texts need at its width,
    // after every change of the texts, their font or the dialog's width.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        setMinimumHeight(layout()->totalHeightForWidth(width()));
    return handled;
}

std::optional<std::uint32_t> SeedDialog::readSeed()
{
    try {
        return StrToSeed(field->text().toStdString());
    } catch (const EConvertError &) {
        problem->setText(QStringLiteral("„%1“ ist kein Startwert: Erlaubt sind ganze Zahlen von 0 "
                                        "bis 4294967295.")
                             .arg(field->text()));
        problem->show();
        field->setFocus();
        field->selectAll();
        return std::nullopt;
    }
}

void SeedDialog::accept()
{
    const std::optional<std::uint32_t> seed = readSeed();
    if (!seed)
        return;
    restart = *seed == current ? std::nullopt : seed;
    QDialog::accept();
}

void SeedDialog::startAnew()
{
    const std::optional<std::uint32_t> seed = readSeed();
    if (!seed)
        return;
    restart = seed;
    QDialog::accept();
}
