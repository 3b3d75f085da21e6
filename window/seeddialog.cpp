// SPDX-License-Identifier: GPL-3.0-or-later
#include "seeddialog.h"

#include "strtoint.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

SeedDialog::SeedDialog(std::uint32_t current, QWidget *parent)
    : QDialog(parent)
    , field(new QLineEdit(QString::number(current), this))
    , problem(new QLabel(this))
    , chosen(current)
{
    setWindowTitle(QStringLiteral("Startwert"));
    auto *explanation = new QLabel(QStringLiteral(
        "Der Zufallsgenerator wurde zuletzt mit diesem Startwert gestartet. Mit einem neuen "
        "Startwert beginnt er von vorn: Dieselben Klicks ergeben dann dieselben Zahlen wie nach "
        "„trimbalo --seed“ mit diesem Wert."), this);
    explanation->setWordWrap(true);
    auto *label = new QLabel(QStringLiteral("&Startwert (0 bis 4294967295):"), this);
    label->setBuddy(field);
    field->setAccessibleName(QStringLiteral("Startwert"));
    field->selectAll();
    problem->setWordWrap(true);
    problem->setAccessibleName(QStringLiteral("Fehler"));
    problem->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &SeedDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &SeedDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(label);
    layout->addWidget(field);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    resize(420, sizeHint().height());
}

void SeedDialog::accept()
{
    try {
        chosen = StrToSeed(field->text().toStdString());
    } catch (const EConvertError &) {
        problem->setText(QStringLiteral("„%1“ ist kein Startwert: Erlaubt sind ganze Zahlen von 0 "
                                        "bis 4294967295.")
                             .arg(field->text()));
        problem->show();
        field->setFocus();
        field->selectAll();
        return;
    }
    QDialog::accept();
}
