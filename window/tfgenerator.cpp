#include "tfgenerator.h"

#include "eventtrap.h"
#include "random.h"
#include "strtoint.h"

#include <QStyle>

#include <algorithm>
#include <vector>

namespace {

std::uint16_t readWord(const QLineEdit *field)
{
    return StrToWord(field->text().toStdString());
}

} // namespace

Tfgenerator::Tfgenerator(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    // The designed place on screen; uic only applies the size of a top-level window.
    move(448, 228);
    // The labels take the size of their captions, so no font's metrics can cut a caption off.
    Label1->adjustSize();
    Label2->adjustSize();
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    EventTrap::bindClick(b_von0bis10, this, &Tfgenerator::b_von0bis10Click);
    EventTrap::bindClick(b_wuerfelzahlen, this, &Tfgenerator::b_wuerfelzahlenClick);
    EventTrap::bindClick(b_nurdreistellig, this, &Tfgenerator::b_nurdreistelligClick);
    EventTrap::bindClick(b_vonabisb, this, &Tfgenerator::b_vonabisbClick);
    EventTrap::bindClick(b_solangebis6, this, &Tfgenerator::b_solangebis6Click);
    EventTrap::bindClick(b_loeschen, this, &Tfgenerator::b_loeschenClick);

    FormCreate(this);
}

void Tfgenerator::b_loeschenClick(QObject *)
{
    for (NumberList *list : { ListBox1, ListBox2, ListBox3, ListBox4, ListBox5 })
        list->lines()->clear();
}

void Tfgenerator::b_nurdreistelligClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox3->lines()->appendRun(anzahl, [] { return Random(900) + 100; });
}

void Tfgenerator::b_solangebis6Click(QObject *)
{
    std::vector<std::uint16_t> zahlen;
    std::uint16_t zz = 0;
    do {
        zz = static_cast<std::uint16_t>(Random(6) + 1);
        zahlen.push_back(zz);
    } while (zz != 6);
    ListBox5->lines()->appendRun(zahlen);
}

void Tfgenerator::b_von0bis10Click(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox1->lines()->appendRun(anzahl, [] { return Random(11); });
}

void Tfgenerator::b_vonabisbClick(QObject *)
{
    const std::uint16_t a = readWord(e_a);
    const std::uint16_t b = readWord(e_b);
    const std::uint16_t anzahl = readWord(e_anzahl);
    // Reversed bounds draw between the same two numbers.
    const std::int64_t lo = std::min(a, b);
    const std::int64_t hi = std::max(a, b);
    ListBox4->lines()->appendRun(anzahl, [=] { return lo + Random(hi - lo + 1); });
}

void Tfgenerator::b_wuerfelzahlenClick(QObject *)
{
    const std::uint16_t anzahl = readWord(e_anzahl);
    ListBox2->lines()->appendRun(anzahl, [] { return Random(6) + 1; });
}

void Tfgenerator::FormCreate(QObject *)
{
    Randomize();
}
